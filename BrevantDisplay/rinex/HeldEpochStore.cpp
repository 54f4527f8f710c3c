/*
 * Packs each epoch into a byte record and unpacks it again by replaying the same steps. append
 * walks satellites and signals, writing an id, a signal mask, a field byte and the payload, and
 * updates the encoder History as it goes. unpack decodes with a separate decoder History that must
 * pass every earlier epoch in order, and it restarts from epoch 0 when asked out of order.
 * setSmoothedCode fills one result stream per satellite and band, and unpack reads those streams
 * in the same epoch order once finishSmoothing has been called. The ChunkedBytes hold every
 * record.
 */
#include "rinex/HeldEpochStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Seven bits per byte, lowest first, with the high bit set on every byte but the last: 300 becomes
// 0xAC 0x02.
void putVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

// Advances p past the value; p must point at bytes putVarint wrote, because nothing here stops at
// an end.
std::uint64_t getVarint(const std::uint8_t*& p) {
  std::uint64_t v = 0;
  int shift = 0;
  for (;;) {
    const std::uint8_t b = *p++;
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
    shift += 7;
  }
}

// Maps values near zero of either sign to small unsigned ones (0→0, -1→1, 1→2, -2→3), so a small
// difference fits one varint byte.
std::uint64_t zigzag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
// ~(z & 1) + 1 is 0 or all ones depending on the low bit, and it undoes the sign mask that zigzag
// xored in.
std::int64_t unzigzag(std::uint64_t z) { return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1)); }

// Wrapping arithmetic: differences of arbitrary 64-bit patterns must not be undefined.
std::int64_t wrapSub(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t wrapAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
// What two previous values predict for the next: the same step again.
std::int64_t predict(std::int64_t last, std::int64_t beforeLast) { return wrapSub(wrapAdd(last, last), beforeLast); }

// Multiplying by 256 is exact in binary floating point, so a value whose product is a whole number
// (within 2^52) comes back bit for bit from q / 256.
bool packable(double v, std::int64_t& q) {
  const double scaled = v * 256.0;
  // The negated comparison also rejects NaN and infinities, which are then stored as raw doubles.
  if (!(std::fabs(scaled) < 4503599627370496.0)) return false;
  if (std::trunc(scaled) != scaled) return false;
  q = static_cast<std::int64_t>(scaled);
  return true;
}

// Raw bytes in the machine's own order, read back by getDouble within the same store.
void putDouble(std::vector<std::uint8_t>& out, double v) {
  std::uint8_t b[8];
  std::memcpy(b, &v, 8);
  out.insert(out.end(), b, b + 8);
}

double getDouble(const std::uint8_t*& p) {
  double v;
  std::memcpy(&v, p, 8);
  p += 8;
  return v;
}

// Field byte of one signal. A zero value is not stored at all.
constexpr std::uint8_t kCode = 0x01, kPhase = 0x02, kDoppler = 0x04, kLock = 0x08, kSn = 0x10, kSlip = 0x20,
                       kPacked = 0x40,      // code, phase and Doppler as differences from their prediction
                       kPredicted = 0x80;  // lock counter and strength (those present) as predicted

// A smoothed pseudorange differs from the one appended by less than 10 m, and both lie near the
// same power of two, so the difference is a whole multiple of 2^-28 m in all but odd cases, which
// are kept as the value itself.
constexpr double kSmoothUnit = 1.0 / 268435456.0;
// Tags of one smoothing result: 0 means unchanged; 1 is followed by a raw double; 2 plus the
// zigzagged count of kSmoothUnit steps covers everything else, so -3 steps are stored as 7.
constexpr std::uint64_t kUnchanged = 0, kWholeValue = 1, kFirstDifference = 2;

}  // namespace

// --- ChunkedBytes ------------------------------------------------------------------------------

std::uint64_t HeldEpochStore::ChunkedBytes::append(const std::uint8_t* data, std::size_t n) {
  // A new chunk is started when there is none yet, when the last one is full, or when n bytes
  // would run past the current chunk's end. The tail of that chunk stays unused, so every record
  // is contiguous for at(). For example, at chunk position 1048500 with n = 100, 1048600 exceeds
  // 1048576, so the record starts the next chunk.
  if (m_end >= reserved() || m_end % kChunkSize + n > kChunkSize) {
    m_end = reserved();
    // A record longer than a chunk gets a chunk of its own length.
    m_chunks.push_back(std::make_unique<std::uint8_t[]>(std::max(kChunkSize, n)));
  }
  const std::uint64_t start = m_end;
  if (n) std::memcpy(at(start), data, n);
  m_end += n;
  return start;
}

void HeldEpochStore::ChunkedBytes::clear() {
  m_chunks.clear();
  m_chunks.shrink_to_fit();
  m_end = 0;
}

// --- HeldEpochStore ----------------------------------------------------------------------------

HeldEpochStore::HeldEpochStore() : m_encoder(std::make_unique<History>()), m_decoder(std::make_unique<History>()) {}
HeldEpochStore::~HeldEpochStore() = default;
HeldEpochStore::HeldEpochStore(HeldEpochStore&&) noexcept = default;
HeldEpochStore& HeldEpochStore::operator=(HeldEpochStore&&) noexcept = default;

// For each present signal the payload follows this order: code, phase, Doppler, lock, strength,
// slip. History is updated in that same order, and unpack must repeat the order exactly.
void HeldEpochStore::append(const ObsEpochRecord& e) {
  // The buffer is reused for each epoch: clear() keeps its capacity.
  m_pending.clear();
  History& h = *m_encoder;
  for (const ObsSatellite& s : e.sats) {
    std::uint8_t mask = 0;
    for (int k = 0; k < kSignalCount; ++k)
      if (!s.sig[k].empty()) mask |= static_cast<std::uint8_t>(1u << k);
    m_pending.push_back(s.id);
    m_pending.push_back(mask);
    for (int k = 0; k < kSignalCount; ++k) {
      if (!(mask & (1u << k))) continue;
      const ObsSignal& g = s.sig[k];
      std::uint8_t fields = 0;
      if (g.code != 0.0) fields |= kCode;
      if (g.phase != 0.0) fields |= kPhase;
      if (g.doppler != 0.0) fields |= kDoppler;
      if (g.lock != 0) fields |= kLock;
      if (g.sn != 0) fields |= kSn;
      if (g.slip != 0) fields |= kSlip;
      std::int64_t qCode = 0, qPhase = 0, qDoppler = 0;
      // kPacked needs every present value among code, phase and Doppler to pass packable; one
      // value that is not a multiple of 1/256 sends all three as raw doubles. Absent fields pass.
      if ((!(fields & kCode) || packable(g.code, qCode)) && (!(fields & kPhase) || packable(g.phase, qPhase)) &&
          (!(fields & kDoppler) || packable(g.doppler, qDoppler)))
        fields |= kPacked;
      // The counter is assumed to rise by its last step again, in wrapping unsigned arithmetic:
      // previous values 100 and 90 predict 110, and an empty history predicts 0.
      const std::uint32_t lockPrediction = h.lock1[s.id][k] * 2u - h.lock2[s.id][k];
      // One kPredicted bit covers both lock and strength, so if either misses its prediction, both
      // present values are stored. Strength is predicted as unchanged.
      if ((!(fields & kLock) || g.lock == lockPrediction) && (!(fields & kSn) || g.sn == h.sn[s.id][k]))
        fields |= kPredicted;
      m_pending.push_back(fields);
      if (fields & kPacked) {
        if (fields & kCode) {
          // Previous quantised values 1000 and 990 predict 1010; an actual 1012 stores zigzag(2) =
          // 4, a single byte.
          putVarint(m_pending, zigzag(wrapSub(qCode, predict(h.code1[s.id][k], h.code2[s.id][k]))));
          // History only advances for values stored packed; raw-double fields leave it untouched,
          // as unpack does.
          h.code2[s.id][k] = h.code1[s.id][k];
          h.code1[s.id][k] = qCode;
        }
        if (fields & kPhase) {
          putVarint(m_pending, zigzag(wrapSub(qPhase, predict(h.phase1[s.id][k], h.phase2[s.id][k]))));
          h.phase2[s.id][k] = h.phase1[s.id][k];
          h.phase1[s.id][k] = qPhase;
        }
        if (fields & kDoppler) {
          // Doppler is predicted as its previous value, not extrapolated.
          putVarint(m_pending, zigzag(wrapSub(qDoppler, h.doppler[s.id][k])));
          h.doppler[s.id][k] = qDoppler;
        }
      } else {
        if (fields & kCode) putDouble(m_pending, g.code);
        if (fields & kPhase) putDouble(m_pending, g.phase);
        if (fields & kDoppler) putDouble(m_pending, g.doppler);
      }
      if (fields & kLock) {
        if (!(fields & kPredicted))
          putVarint(m_pending, zigzag(static_cast<std::int32_t>(g.lock - lockPrediction)));
        h.lock2[s.id][k] = h.lock1[s.id][k];
        h.lock1[s.id][k] = g.lock;
      }
      if (fields & kSn) {
        if (!(fields & kPredicted)) m_pending.push_back(g.sn);
        h.sn[s.id][k] = g.sn;
      }
      if (fields & kSlip) m_pending.push_back(g.slip);
    }
  }
  const std::uint64_t offset = m_bytes.append(m_pending.data(), m_pending.size());
  // The record's start is kept with its time, week and satellite count, which unpack needs before
  // it reads any bytes.
  m_epochs.push_back({e.t, e.week, static_cast<std::uint16_t>(e.sats.size()), offset});
}

// The decoder History, the position and the read positions are mutable so that const get() can
// carry them from one call to the next; each difference depends on every earlier epoch of the same
// satellite and signal.
void HeldEpochStore::unpack(std::size_t index, ObsEpochRecord& out, bool smoothed) const {
  // Smoothing results are read only once finishSmoothing has set m_smoothed.
  smoothed = smoothed && m_smoothed;
  if (index != m_nextToDecode || (smoothed && !m_decodeSmoothed)) {
    // Out of order, or smoothing results wanted where they were passed over: start again.
    *m_decoder = History{};
    for (SmoothedCodes& c : m_smoothing) c.readPosition = 0;
    m_nextToDecode = 0;
    m_decodeSmoothed = smoothed;
    // Each inner call has index == m_nextToDecode and the same flag, so it takes the fast path;
    // decoding epochs 0 to index-1 rebuilds History and the read positions.
    ObsEpochRecord skip;
    while (m_nextToDecode < index) unpack(m_nextToDecode, skip, smoothed);
  }
  // A plain pass advances History without consuming smoothing results, so a later smoothed request
  // must restart.
  if (!smoothed) m_decodeSmoothed = false;
  History& h = *m_decoder;
  const Epoch& e = m_epochs[index];
  out.t = e.t;
  out.week = e.week;
  out.sats.resize(e.satCount);
  // No bytes are read for an epoch without satellites.
  const std::uint8_t* p = e.satCount ? m_bytes.at(e.offset) : nullptr;
  for (ObsSatellite& s : out.sats) {
    // Reset so that signals absent from the mask come out empty.
    s = ObsSatellite{};
    s.id = *p++;
    const std::uint8_t mask = *p++;
    for (int k = 0; k < kSignalCount; ++k) {
      if (!(mask & (1u << k))) continue;
      ObsSignal& g = s.sig[k];
      const std::uint8_t fields = *p++;
      if (fields & kPacked) {
        if (fields & kCode) {
          const std::int64_t q = wrapAdd(predict(h.code1[s.id][k], h.code2[s.id][k]), unzigzag(getVarint(p)));
          h.code2[s.id][k] = h.code1[s.id][k];
          h.code1[s.id][k] = q;
          g.code = static_cast<double>(q) / 256.0;
        }
        if (fields & kPhase) {
          const std::int64_t q = wrapAdd(predict(h.phase1[s.id][k], h.phase2[s.id][k]), unzigzag(getVarint(p)));
          h.phase2[s.id][k] = h.phase1[s.id][k];
          h.phase1[s.id][k] = q;
          g.phase = static_cast<double>(q) / 256.0;
        }
        if (fields & kDoppler) {
          h.doppler[s.id][k] = wrapAdd(h.doppler[s.id][k], unzigzag(getVarint(p)));
          g.doppler = static_cast<double>(h.doppler[s.id][k]) / 256.0;
        }
      } else {
        if (fields & kCode) g.code = getDouble(p);
        if (fields & kPhase) g.phase = getDouble(p);
        if (fields & kDoppler) g.doppler = getDouble(p);
      }
      if (fields & kLock) {
        // The lock is rebuilt from the same prediction the encoder used, plus the stored
        // difference; unsigned wrapping undoes the int32 cast.
        g.lock = h.lock1[s.id][k] * 2u - h.lock2[s.id][k];
        if (!(fields & kPredicted)) g.lock += static_cast<std::uint32_t>(unzigzag(getVarint(p)));
        h.lock2[s.id][k] = h.lock1[s.id][k];
        h.lock1[s.id][k] = g.lock;
      }
      if (fields & kSn) {
        g.sn = (fields & kPredicted) ? h.sn[s.id][k] : *p++;
        h.sn[s.id][k] = g.sn;
      }
      if (fields & kSlip) g.slip = *p++;
      // One result is consumed per smoothable pseudorange in epoch order, so setSmoothedCode must
      // have received them in exactly that order.
      if (smoothed && smoothable(k, g)) applySmoothing(s.id, smoothingBand(k), g.code);
    }
  }
  m_nextToDecode = index + 1;
}

// Always asks for smoothed values; unpack drops the request until smoothing has finished.
void HeldEpochStore::get(std::size_t index, ObsEpochRecord& out) const { unpack(index, out, true); }

void HeldEpochStore::setSmoothedCode(std::uint8_t id, int band, double code, double value, bool changed) {
  // Streams are allocated on the first result, for all 256 satellite numbers times two bands.
  if (m_smoothing.empty()) m_smoothing.resize(256 * 2);
  std::vector<std::uint8_t>& out = m_smoothing[id * 2u + static_cast<unsigned>(band & 1)].bytes;
  if (!changed) {
    putVarint(out, kUnchanged);
    return;
  }
  // The difference is kept as a whole count of 2^-28 m only when code + k·unit rebuilds value
  // exactly; otherwise the raw double is stored. A difference of 0.5 m gives k = 134217728,
  // written as 2 + 268435456.
  const double scaled = (value - code) / kSmoothUnit;
  if (std::fabs(scaled) < 4503599627370496.0 && std::trunc(scaled) == scaled) {
    const auto k = static_cast<std::int64_t>(scaled);
    if (code + static_cast<double>(k) * kSmoothUnit == value) {
      putVarint(out, kFirstDifference + zigzag(k));
      return;
    }
  }
  putVarint(out, kWholeValue);
  putDouble(out, value);
}

void HeldEpochStore::applySmoothing(std::uint8_t id, int band, double& code) const {
  if (m_smoothing.empty()) return;
  SmoothedCodes& c = m_smoothing[id * 2u + static_cast<unsigned>(band)];
  if (c.readPosition >= c.bytes.size()) return;  // smoothing gave no result for it: left as it was
  const std::uint8_t* p = c.bytes.data() + c.readPosition;
  const std::uint64_t v = getVarint(p);
  // kUnchanged leaves code as decoded, though its tag still advances readPosition.
  if (v == kWholeValue)
    code = getDouble(p);
  else if (v >= kFirstDifference)
    code = code + static_cast<double>(unzigzag(v - kFirstDifference)) * kSmoothUnit;
  c.readPosition = static_cast<std::size_t>(p - c.bytes.data());
}

void HeldEpochStore::finishSmoothing() {
  m_smoothed = true;
  m_nextToDecode = static_cast<std::size_t>(-1);  // the next get() starts from the first epoch
}

void HeldEpochStore::discardSmoothing() {
  m_smoothing.clear();
  m_smoothing.shrink_to_fit();
  m_smoothed = false;
  m_nextToDecode = static_cast<std::size_t>(-1);
}

std::size_t HeldEpochStore::bytesUsed() const {
  // m_end includes chunk tails that append skipped, so those bytes count as used.
  std::size_t n = static_cast<std::size_t>(m_bytes.end()) + m_epochs.size() * sizeof(Epoch);
  for (const SmoothedCodes& c : m_smoothing) n += c.bytes.size();
  return n;
}

std::size_t HeldEpochStore::bytesHeld() const {
  // Counts capacities, including the full size of every chunk.
  std::size_t n = m_bytes.reserved() + m_epochs.capacity() * sizeof(Epoch);
  for (const SmoothedCodes& c : m_smoothing) n += c.bytes.capacity();
  return n;
}

// Both Histories are reset, so the next append and get start from zero predictions.
void HeldEpochStore::clear() {
  m_epochs.clear();
  m_epochs.shrink_to_fit();
  m_bytes.clear();
  *m_encoder = History{};
  *m_decoder = History{};
  m_nextToDecode = 0;
  m_decodeSmoothed = false;
  m_smoothing.clear();
  m_smoothing.shrink_to_fit();
  m_smoothed = false;
}
