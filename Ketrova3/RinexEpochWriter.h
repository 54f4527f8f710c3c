#pragma once
// RINEX observation epoch records (version 2 and version 3) from one tag_ServerEpoch. The program
// writes the file header itself and appends these records; the observation types and their order
// follow the same selection word (m_dwRinexFormatForExport) that its header is built from.
//
// Both writers compare the epoch with the previous one written by the same RinexFormat object to
// derive the loss-of-lock indicators, and replace the previous epoch when they succeed.

#include <cstdint>
#include <string>

#include "Ketrova3/Ketrova3Records.h"
#include "gnss/GpsTime.h"

class RinexEpochWriter {
public:
    // Version 2 record: epoch line, satellite list (12 per line), observation lines of at most five
    // observations (C1 L1 S1 D1 L2 S2 D2 P2 as selected). Writes the NUL-terminated text into
    // buffer when all of it fits below maxLength characters and answers true; otherwise writes an
    // empty text (when maxLength allows even that) and answers false: a cut record would corrupt
    // the file. Excluded satellites are set to 0 in the caller's epoch in either case.
    static bool writeV2(tag_ServerEpoch& epoch, tag_ServerEpoch& previous, char* buffer, int maxLength);

    // Version 3 record: epoch line, then one line per satellite with the observations of its
    // system's selected signal groups. A satellite line that does not fit below maxLength is left
    // out and the satellites after it are still tried; the count on the epoch line is the number
    // of satellites actually written, so the record stays readable. False (and an empty text) only
    // when not even the epoch line fits.
    static bool writeV3(tag_ServerEpoch& epoch, tag_ServerEpoch& previous, char* buffer, int maxLength);

    // The text of the records without the buffer limit, for callers that hold their own storage.
    // They update `previous` like the buffer writers.
    static std::string recordV2(tag_ServerEpoch& epoch, tag_ServerEpoch& previous);
    static std::string recordV3(tag_ServerEpoch& epoch, tag_ServerEpoch& previous);

    // Signal-strength digit of a C/N0 value in dB-Hz (taken modulo 256): '1' for 16-25, '2'..'9'
    // for 26-47 in steps of 3 dB, '9' for 48-71, a space otherwise.
    static char signalStrengthDigit(unsigned cn0);

    // Calendar time of an epoch as both writers print it: a time a few tens of nanoseconds short
    // of a whole second is moved onto it (the week advancing past 604800 s), and a time within
    // 1e-4 of a 0.01-s tick (but not already on it) is snapped onto the tick.
    static gnss::CalendarTime epochTime(int week, double secondsOfWeek);

    // Satellite system of a library satellite number, and whether the selection word selects it.
    // SBAS satellites (library numbers 107-139, PRN - 13) travel with GPS L1: selected by bit 0,
    // written with the L1 group only, as "S20" ... "S52".
    enum class System { None, Gps, Glonass, Galileo, BeiDou, Sbas };
    static System systemOf(unsigned satellite);
    static bool isSelected(System system, std::uint32_t selection);

    // Clears (sets to 0) every entry among the first m_wSat of m_pbID whose system is not selected
    // and answers how many entries remain.
    static int applySelection(tag_ServerEpoch& epoch);
};
