/*
 * Builds the byte forms the state decoder reads, namely binary logs with a 28-byte header and
 * CRC-32, NMEA sentences with an XOR checksum, ASCII logs with a CRC-32, and SATMSGB bodies, then
 * hands them to CTrackManager::Decode inside a HeldMessage. The feed helpers return whatever
 * Decode returns. fingerprint folds the JSON form and the snapshot into one byte string for
 * before-and-after comparisons, and the two recording classes capture what the state passes to its
 * curve history and attitude smoother.
 */
#pragma once
// Message builders and recording partners for the receiver state tests.
#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "decoding/CLogObject.h"
#include "decoding/ICurveHistory.h"
#include "decoding/IAttitudeSmoother.h"
#include "decoding/CTrackManager.h"
#include "decoding/TrackStateJson.h"
#include "decoding/TrackStateRecords.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace statetest {

using Bytes = std::vector<std::uint8_t>;

// A kept message object holding one given message, as the message manager hands it over.
class HeldMessage : public CLogObject {
 public:
  // Copies at most kBufferSize bytes and stores the length apart, so a length shorter than the
  // bytes ends the message early while later bytes stay in the buffer.
  HeldMessage(int format, std::uint16_t id, const Bytes& bytes, std::size_t length)
      : CLogObject(format) {
    m_id = id;
    std::copy_n(bytes.begin(), std::min(bytes.size(), kBufferSize), m_bytes.begin());
    m_length = static_cast<std::uint32_t>(length);
    m_count = 1;
  }
  // The length defaults to the whole byte vector.
  HeldMessage(int format, std::uint16_t id, const Bytes& bytes) : HeldMessage(format, id, bytes, bytes.size()) {}
  std::uint16_t scanByte(std::uint8_t) override { return 0; }
  CLogObject* clone() const override { return new HeldMessage(*this); }
};

inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A binary log with the standard 28-byte header and a valid CRC.
inline Bytes binaryFrame(std::uint16_t id, const Bytes& body, std::uint8_t messageType = 0,
                         std::uint16_t week = 0, std::uint32_t ms = 0) {
  // Fields are little-endian: byte 3 holds the header length 28, byte 6 the message type, bytes 8
  // and 9 the body length, 14 and 15 the week, 16 to 19 the milliseconds; other header bytes stay
  // zero.
  Bytes f(28, 0);
  f[0] = 0xAA;
  f[1] = 0x44;
  f[2] = 0x12;
  f[3] = 28;
  gnss::le::put16(&f[4], id);
  f[6] = messageType;
  gnss::le::put16(&f[8], static_cast<std::uint16_t>(body.size()));
  gnss::le::put16(&f[14], week);
  gnss::le::put32(&f[16], ms);
  f.insert(f.end(), body.begin(), body.end());
  // The CRC covers header and body and is appended little-endian as the last four bytes.
  const std::uint32_t crc = gnss::crc32(f.data(), f.size());
  f.resize(f.size() + 4);
  gnss::le::put32(&f[f.size() - 4], crc);
  return f;
}

// "$" + body + "*hh" + CR LF.
inline Bytes nmea(const std::string& body) {
  std::uint8_t x = 0;
  // The checksum is the XOR of every body byte, without "$" and "*".
  for (char c : body) x ^= static_cast<std::uint8_t>(c);
  char tail[8];
  // Two uppercase hex digits: an XOR of 0x5A gives "*5A\r\n".
  std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
  return textBytes("$" + body + tail);
}

// "#" + text + "*" + 8 hexadecimal digits of the CRC + CR LF.
inline Bytes asciiLog(const std::string& text) {
  // The CRC covers the text alone, without "#".
  const std::uint32_t crc = gnss::crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  char tail[16];
  // Lowercase hex, zero-padded to 8 digits.
  std::snprintf(tail, sizeof tail, "*%08x\r\n", crc);
  return textBytes("#" + text + tail);
}

// Field order matches the four bytes of a signal block.
struct Signal {
  std::uint8_t tracked, cn0, reserved, lockLoss;
};
// One entry as the tests describe it; sig holds all three slots, and satMsgBody writes only those
// the mask selects.
struct Satellite {
  std::uint8_t code;
  std::uint16_t azimuth;
  std::uint8_t elevation;
  std::array<Signal, 3> sig;
};

// SATMSGB body: count, four header bytes, signal mask, entries with the slots the mask selects.
inline Bytes satMsgBody(const std::vector<Satellite>& sats, std::uint8_t mask,
                        std::array<std::uint8_t, 4> header = {0x11, 0x22, 0x33, 0x44}, int count = -1) {
  // With count -1 the real number of entries is written; any other value is written instead, so a
  // test can announce more entries than follow, and only its low 8 bits are kept.
  Bytes b{static_cast<std::uint8_t>(count < 0 ? sats.size() : static_cast<std::size_t>(count))};
  b.insert(b.end(), header.begin(), header.end());
  b.push_back(mask);
  for (const Satellite& s : sats) {
    b.push_back(s.code);
    // Azimuth goes low byte first: 359 gives 0x67 then 0x01.
    b.push_back(static_cast<std::uint8_t>(s.azimuth));
    b.push_back(static_cast<std::uint8_t>(s.azimuth >> 8));
    b.push_back(s.elevation);
    for (int slot = 0; slot < 3; ++slot) {
      // Slots go out in order 0, 1, 2, each only when its mask bit is set.
      if (!(mask & (1 << slot))) continue;
      const Signal& g = s.sig[static_cast<std::size_t>(slot)];
      b.insert(b.end(), {g.tracked, g.cn0, g.reserved, g.lockLoss});
    }
  }
  return b;
}

inline Bytes satMsg(const std::vector<Satellite>& sats, std::uint8_t mask, bool secondary = false,
                    std::uint16_t week = 2300, std::uint32_t ms = 345678900) {
  // Message type 0x01 marks the secondary antenna; the default week and milliseconds give 2300 and
  // 345678.9 seconds of week.
  return binaryFrame(911, satMsgBody(sats, mask), secondary ? 0x01 : 0x00, week, ms);
}

inline std::uint16_t feed(CTrackManager& state, int format, std::uint16_t id, const Bytes& bytes) {
  HeldMessage m(format, id, bytes);
  return state.Decode(&m);
}
inline std::uint16_t feedBinary(CTrackManager& state, const Bytes& frame) {
  // The identifier is read back from bytes 4 and 5 of the frame, so the frame needs at least 6
  // bytes.
  return feed(state, CLogObject::NovatelBinary, gnss::le::u16(&frame[4]), frame);
}
inline std::uint16_t feedNmea(CTrackManager& state, std::uint16_t id, const std::string& body) {
  return feed(state, CLogObject::Nmea, id, nmea(body));
}

// The whole state as text: equal fingerprints mean nothing changed.
inline QByteArray fingerprint(const CTrackManager& state) {
  QByteArray json = trackStateToJson(state);
  // The snapshot is not part of the document; append its bytes.
  const SatelliteSnapshot& s = state.snapshot();
  // The antenna byte is appended raw, not as a number.
  json += QByteArray(reinterpret_cast<const char*>(&s.antenna), 1);
  json += QByteArray::number(s.count) + QByteArray::number(s.week) + QByteArray::number(s.secondsOfWeek);
  for (int sys = 1; sys <= 4; ++sys) {
    int n = 0;
    const SnapshotEntry* t = s.table(sys, &n);
    // Each system's count, then every entry of its table, occupied or empty.
    json += QByteArray::number(s.systemCount[static_cast<std::size_t>(sys - 1)]);
    for (int i = 0; i < n; ++i)
      json += QByteArray::number(t[i].code) + "," + QByteArray::number(t[i].elevation) + "," +
              QByteArray::number(t[i].cn0[0]) + QByteArray::number(t[i].cn0[1]) + QByteArray::number(t[i].cn0[2]);
  }
  return json;
}

class RecordingCurveHistory : public ICurveHistory {
 public:
  // Each call is recorded in order, keeping copies of what was passed.
  void addSatelliteSystem(std::uint8_t code, int system) override { systems.emplace_back(code, system); }
  void addSnapshot(const SatelliteSnapshot& snapshot) override { snapshots.push_back(snapshot); }
  void addNavigationRecord(const NavigationRecord& record) override { records.push_back(record); }
  std::vector<std::pair<int, int>> systems;
  std::vector<SatelliteSnapshot> snapshots;
  std::vector<NavigationRecord> records;
};

// Records what the state looked like at each step, then clears the flags as the real step does.
class RecordingSmoother : public IAttitudeSmoother {
 public:
  void smoothingStep(CTrackManager& state) override {
    // Captured before clearing, so each step shows the flags and values the decode had just set.
    steps.push_back({state.heading().fixed, state.secondHeading().fixed, state.heading().heading,
                     state.secondHeading().pitch});
    state.clearFixedFlags();
  }
  struct Step {
    bool headingFixed, secondFixed;
    double heading, secondPitch;
  };
  std::vector<Step> steps;
};

}  // namespace statetest
