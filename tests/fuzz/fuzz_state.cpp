// Receiver state decoders: the first input byte picks one of the nine state message kinds (low
// nibble), whether a binary log gets a consistent header (bit 7) and whether the state is then
// exported as JSON (bits 4 to 6 all set); the rest is the message.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "decoding/CLogObject.h"
#include "decoding/CTrackManager.h"
#include "decoding/IAttitudeSmoother.h"
#include "decoding/ICurveHistory.h"
#include "decoding/TrackStateJson.h"
#include "gnss/LittleEndian.h"

namespace {

class FuzzMessage : public CLogObject {
 public:
  FuzzMessage() : CLogObject(Nmea) {}
  // Holds a new message; bytes after it keep what the previous message left, as in a kept object.
  void load(int format, std::uint16_t id, const std::uint8_t* data, std::size_t size) {
    m_format = format;
    m_id = id;
    m_length = static_cast<std::uint32_t>(std::min(size, kBufferSize - 1));
    std::copy_n(data, m_length, m_bytes.begin());
    ++m_count;
  }
  std::uint16_t scanByte(std::uint8_t) override { return 0; }
  CLogObject* clone() const override { return new FuzzMessage(*this); }
  // Makes the message a binary log whose header declares exactly the bytes given (CRC excluded).
  void fixHeader() {
    if (m_length < 32) return;
    m_bytes[0] = 0xAA;
    m_bytes[1] = 0x44;
    m_bytes[2] = 0x12;
    m_bytes[3] = 28;
    gnss::le::put16(&m_bytes[4], m_id);
    gnss::le::put16(&m_bytes[8], static_cast<std::uint16_t>(m_length - 32));
  }
};

// Partners that touch what they are given, so bad records show up under the sanitizers.
struct TouchingHistory : ICurveHistory {
  void addSatelliteSystem(std::uint8_t code, int system) override { sum += code + system; }
  void addSnapshot(const SatelliteSnapshot& s) override { sum += s.count + s.gps[0].code + s.galileo[35].cn0[2]; }
  void addNavigationRecord(const NavigationRecord& r) override { sum += r.quality; }
  unsigned sum = 0;
};
struct ClearingSmoother : IAttitudeSmoother {
  void smoothingStep(CTrackManager& state) override { state.clearFixedFlags(); }
};

struct Kind {
  int format;
  std::uint16_t id;
};
constexpr Kind kKinds[] = {{CLogObject::NovatelBinary, 42}, {CLogObject::NovatelBinary, 99},
                           {CLogObject::NovatelBinary, 101}, {CLogObject::NovatelBinary, 911},
                           {CLogObject::NovatelText, 971},  {CLogObject::Nmea, 218},
                           {CLogObject::Nmea, 238},         {CLogObject::Nmea, 207},
                           {CLogObject::Nmea, 87}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Kind kind = kKinds[(data[0] & 0x0F) % std::size(kKinds)];
  static CTrackManager state;  // kept across inputs, as the receiver state is
  static TouchingHistory history;
  static ClearingSmoother smoother;
  state.setCurveHistory(&history);
  state.setAttitudeSmoother(&smoother);
  static FuzzMessage message;  // one 64 KiB buffer for the whole run
  message.load(kind.format, kind.id, data + 1, size - 1);
  if (kind.format == CLogObject::NovatelBinary && (data[0] & 0x80)) message.fixHeader();
  if (state.Decode(&message) != kind.id) __builtin_trap();
  // The JSON export is slow next to the decoders: exercised for one input in eight.
  if ((data[0] & 0x70) == 0x70) (void)trackStateToJson(state);
  return 0;
}
