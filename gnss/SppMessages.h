#pragma once
// The receiver's binary messages as the approximate positioning takes them: GPS ephemerides from
// raw subframes (message 41) and GPS L1 C/A observations from compressed range messages (message
// 140). Each whole message (sync bytes, header, body, CRC-32) is checked before any field is read.
// The positioning reads them by its own rules, not the decoding library's: the accuracy from the
// URA index by the interface document's table, 1024 added to the reference week, only L1 C/A
// records with code lock and known parity, the lock time from 22 bits; so it keeps this small
// reader of its own.
#include <cstddef>
#include <cstdint>

#include "gnss/ApproxPosition.h"
#include "gnss/BroadcastOrbit.h"

namespace SPP {

// A GPS ephemeris from message 41. The 10-bit week gets 1024 added when the message's reference
// week is 1024 or more. `accuracy` receives the URA in metres (2^(1+N/2) for N <= 6, 2^(N-2) up to
// 14, 9999999.99 for 15) when given. False when the message is not a valid message 41.
bool decodeEphemerisMessage(const std::uint8_t* message, std::size_t length, gnss::KeplerEphemeris& eph,
                            double* accuracy = nullptr);

// The GPS L1 C/A observations of a compressed range message (140): records with code lock and
// parity known, signal type 0 and PRN 1-32; the ADR corrected for roll-over (2^23 cycles) and kept
// only with phase lock; records with a zero pseudorange, phase or Doppler dropped. False when the
// message is not a valid message 140.
bool decodeRangeMessage(const std::uint8_t* message, std::size_t length, ObservationEpoch& epoch);

// The CRC-checked frame around a message: its id, header length and body length; false when the
// sync bytes, lengths or CRC do not hold.
struct MessageFrame {
  std::uint16_t id = 0;
  std::size_t headerLength = 0;
  std::size_t bodyLength = 0;
};
bool checkFrame(const std::uint8_t* message, std::size_t length, MessageFrame& frame);

}  // namespace SPP
