// The sharing tests share the link tests' main: a QCoreApplication and settings in a temporary folder.
#include "../links/LinksTestMain.cpp"
