#pragma once
// The RINEX version 2 GLONASS navigation record of one ephemeris: four lines of 79 characters, each
// ended by LF, numbers in the 'D' exponent form. The program writes the file header itself.

#include <string>

#include "Ketrova3/Ketrova3Records.h"

class RinexGlonassNavWriter {
public:
    // The record text. The epoch is the calendar time of uRefWeek / dRefTime, rounded to the tenth
    // of a second that is printed (so 59.96 s becomes the next minute, never "60.0"). Empty for a
    // damaged record whose times or numbers no field can hold.
    static std::string record(const tag_VormGloEphemeris& eph);

    // Writes the NUL-terminated record into buffer when it fits below maxLength characters and
    // answers true; a record that does not fit is not cut (an empty text is left when maxLength
    // allows it) and the answer is false, as for a damaged record.
    static bool write(const tag_VormGloEphemeris& eph, char* buffer, unsigned maxLength);
};
