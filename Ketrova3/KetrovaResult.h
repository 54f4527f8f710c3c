#pragma once
// The interface version and the parameter codes of SetParameter / GetParameter.

#include <cstdint>

// The interface version answered for parameter code 0; callers require a value above 4096.
inline constexpr std::uint32_t KETROVA_INTERFACE_VERSION = 4098;

// Parameter codes of SetParameter / GetParameter.
enum KetrovaParameter : std::uint16_t {
    KETROVA_PARAM_VERSION = 0,
    KETROVA_PARAM_FILE_NAME_LENGTH = 1,   // handshake: 260
    KETROVA_PARAM_TEXT_LENGTH = 2,        // handshake: 256
    KETROVA_PARAM_SATELLITES = 3,         // handshake: 60
    KETROVA_PARAM_LONG_ARRAY = 4,         // handshake: 200
    KETROVA_PARAM_TEXT_LENGTH_2 = 5,      // handshake: 256
    KETROVA_PARAM_READER_FLAGS = 8,
    KETROVA_PARAM_READER_DOUBLE = 9,
    KETROVA_PARAM_READER_PAIR = 10,
    KETROVA_PARAM_READER_TRIPLE = 11,
    KETROVA_PARAM_SIGNAL_MASK = 1000,
    KETROVA_PARAM_CLEAR_PREVIOUS_EPOCH = 2000,
};
