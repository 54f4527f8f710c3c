#pragma once
// The epochs a conversion holds until it writes them (all of a file when smoothing, those of an
// open occupation otherwise), packed: only the satellites and signals present are kept, and values
// that are exact multiples of 1/256 (all that the receiver's compressed ranges give) are kept as
// variable-length differences from what the same satellite's and signal's two previous values
// predict. Lock counters and signal strengths that follow their prediction take no bytes at all.
// Unpacking gives back exactly the values packed. The bytes live in fixed-size chunks, so holding
// a day of epochs never needs a second copy while growing.
//
// Smoothing does not rewrite the packed pseudoranges (a difference cannot be replaced in place):
// it records, per satellite and band, one result for every pseudorange it looked at, in the order
// it looked at them, and unpacking applies those results once smoothing has finished.
//
// Because of the differences, epochs are unpacked in order: get() is fastest
// when called for index 0, 1, 2 ...; any other order restarts the unpacking from the first epoch.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "rinex/ObsEpochRecord.h"

class HeldEpochStore {
 public:
  HeldEpochStore();
  ~HeldEpochStore();
  HeldEpochStore(HeldEpochStore&&) noexcept;
  HeldEpochStore& operator=(HeldEpochStore&&) noexcept;

  void append(const ObsEpochRecord& e);
  std::size_t size() const { return m_epochs.size(); }
  bool empty() const { return m_epochs.empty(); }
  void clear();
  // The epoch as appended, with the smoothed pseudoranges once smoothing has finished.
  void get(std::size_t index, ObsEpochRecord& out) const;
  double time(std::size_t index) const { return m_epochs[index].t; }

  // The bands smoothing works on and the signals that carry them.
  static int smoothingBand(int signal) { return signal == kSigL1 ? 0 : signal == kSigL2 ? 1 : -1; }
  // A pseudorange smoothing looks at: band 1 or 2 with both code and phase present.
  static bool smoothable(int signal, const ObsSignal& g) {
    return smoothingBand(signal) >= 0 && g.code != 0.0 && g.phase != 0.0;
  }

  // Smoothing's result for the next smoothable pseudorange of satellite `id` in `band` (in epoch
  // order): `value` replaces `code` when `changed`. Every smoothable pseudorange gets one result.
  void setSmoothedCode(std::uint8_t id, int band, double code, double value, bool changed);
  // Ends smoothing: from now on get() gives the smoothed pseudoranges.
  void finishSmoothing();
  // Forgets any smoothing results: get() gives the values as appended again.
  void discardSmoothing();

  // Bytes reserved for the held epochs, and the part of them in use.
  std::size_t bytesHeld() const;
  std::size_t bytesUsed() const;

 private:
  // Bytes appended in fixed-size chunks, read back in order.
  class ChunkedBytes {
   public:
    static constexpr std::size_t kChunkSize = 1u << 20;
    // Appends and answers where the bytes start; they never straddle two chunks.
    std::uint64_t append(const std::uint8_t* data, std::size_t n);
    std::uint8_t* at(std::uint64_t offset) const { return m_chunks[offset / kChunkSize].get() + offset % kChunkSize; }
    std::uint64_t end() const { return m_end; }
    std::size_t reserved() const { return m_chunks.size() * kChunkSize; }
    void clear();

   private:
    std::vector<std::unique_ptr<std::uint8_t[]>> m_chunks;
    std::uint64_t m_end = 0;
  };
  struct Epoch {
    double t;
    std::int32_t week;
    std::uint16_t satCount;
    std::uint64_t offset;  // chunk * kChunkSize + position
  };
  // Previous values per satellite number and signal (encoder and decoder keep one each).
  struct History {
    std::array<std::array<std::int64_t, kSignalCount>, 256> code1{}, code2{};
    std::array<std::array<std::int64_t, kSignalCount>, 256> phase1{}, phase2{};
    std::array<std::array<std::int64_t, kSignalCount>, 256> doppler{};
    std::array<std::array<std::uint32_t, kSignalCount>, 256> lock1{}, lock2{};
    std::array<std::array<std::uint8_t, kSignalCount>, 256> sn{};
  };
  // Smoothing results of one satellite and band, in order, and where unpacking stands in them.
  struct SmoothedCodes {
    std::vector<std::uint8_t> bytes;
    std::size_t readPosition = 0;
  };
  void unpack(std::size_t index, ObsEpochRecord& out, bool smoothed) const;
  void applySmoothing(std::uint8_t id, int band, double& code) const;

  std::vector<Epoch> m_epochs;
  ChunkedBytes m_bytes;
  std::unique_ptr<History> m_encoder;
  mutable std::unique_ptr<History> m_decoder;
  mutable std::size_t m_nextToDecode = 0;
  mutable bool m_decodeSmoothed = false;  // the decoding so far has read the smoothing results
  std::vector<std::uint8_t> m_pending;  // one epoch being packed
  mutable std::vector<SmoothedCodes> m_smoothing;  // by satellite number * 2 + band, when smoothed
  bool m_smoothed = false;
};
