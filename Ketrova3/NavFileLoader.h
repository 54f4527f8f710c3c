#pragma once
// Loads the navigation file that accompanies an observation file into the reader's ephemeris store.
// The form is chosen by the file's extension:
//   ".sp3"                  precise orbits: not supported
//   ".cnb", ".cmc"          raw data files, read by the receiver generation of their version (the
//                           file's own banner, else the observation file's navigation version):
//                           40.00-48.99 the framed ephemeris records of LegacyNavFrame, 54.00-59.99
//                           the receiver's binary messages (sync AA 44 12, CRC-32) of which the GPS
//                           raw ephemeris (id 41) is taken, 60.00-69.99 not supported; a file without
//                           a banner and without a raw navigation version is read as binary messages
//   ".hdh"                  not supported
//   fourth character of the extension 'N' or 'C' (".05n", ".13N"), or ".nav": RINEX navigation
// GPS weeks broadcast in 10 bits are resolved against the week of the observations.

#include <cstdint>
#include <string>

#include "Ketrova3/NavEphemerisStore.h"

class NavFileLoader {
public:
    enum class Form { Rinex, Raw, Sp3, Hdh, Unknown };
    enum Result : std::int32_t {
        Loaded = 1,         // at least one ephemeris entered the store
        NoEphemeris = 0,    // read, but nothing usable in it
        NotSupported = -4,  // a form or raw generation this library does not read
        CannotOpen = -5,
    };

    static Form formOf(const std::string& path);

    // navVersion: tagOBSFILE::iNavVersion of the observation file; referenceWeek: the GPS week of
    // its first epoch (0 when unknown).
    static Result load(const std::string& path, std::int32_t navVersion, int referenceWeek, NavEphemerisStore& store);

private:
    static Result loadRaw(const std::string& path, std::int32_t navVersion, int referenceWeek,
                          NavEphemerisStore& store);
};
