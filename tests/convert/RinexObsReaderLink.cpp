// The RINEX 3 reader of the range decoder's tests serves these tests too.
#include "../Ketrova3-range/RinexObsReader.cpp"
