// The "$$" answer-frame search over streams full of lone '$' (as binary logs are): whatever the
// block size, the same frames come out as when the bytes arrive one at a time.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "memory/AnswerFrameDecoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Layout: "$$", the two-letter code, 0x01, a one-byte length, the payload, an XOR of every byte
// from the code to the payload's end, then CR LF. A bad check flips the lowest bit, so the frame
// is still found but marked checksumOk false.
Bytes frame(const std::string& code, const Bytes& payload, bool goodCheck = true) {
  Bytes f = {'$', '$', static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1]), 0x01,
             static_cast<std::uint8_t>(payload.size())};
  f.insert(f.end(), payload.begin(), payload.end());
  std::uint8_t x = 0;
  for (std::size_t k = 2; k < f.size(); ++k) x ^= f[k];
  f.push_back(goodCheck ? x : static_cast<std::uint8_t>(x ^ 1));
  f.push_back('\r');
  f.push_back('\n');
  return f;
}

struct Found {
  Bytes bytes;
  bool checksumOk;
  bool operator==(const Found&) const = default;
};

// Feeds the stream in `block`-byte slices with a shorter last slice, copying each frame into the
// result during the callback.
std::vector<Found> decode(const Bytes& stream, std::size_t block) {
  std::vector<Found> out;
  AnswerFrameDecoder decoder([&out](const AnswerFrame& f) {
    out.push_back({Bytes(f.bytes, f.bytes + f.size), f.checksumOk});
  });
  for (std::size_t at = 0; at < stream.size(); at += block)
    decoder.feed(stream.data() + at, std::min(block, stream.size() - at));
  return out;
}

TEST(AnswerFrameDecoder, BlockSizeNeverChangesTheFramesFoundAmongLoneDollars) {
  // A fixed seed gives the same 40 streams on every run.
  std::mt19937 rng(5);
  // Besides whole frames, the pieces include '$' inside payloads, lone "$", "$$" and "$$$", and
  // stray CR LF, all of which look like starts or ends of frames.
  const std::vector<Bytes> pieces = {
      frame("FM", {1, 2, 3}), frame("KC", {0xAA}), frame("SI", Bytes(55, '$')), frame("FT", {}),
      frame("FW", {'$', '$', 7}, false), {'$'}, {'$', '$'}, {'$', '$', '$'}, {'$', 'x', '$'}, {'\r', '\n'},
  };
  std::size_t frames = 0;
  for (int round = 0; round < 40; ++round) {
    Bytes stream;
    for (int k = 0; k < 50; ++k) {
      if (rng() % 3 == 0) {
        // Binary-like noise, rich in '$' (0x24).
        for (int n = static_cast<int>(rng() % 24); n > 0; --n)
          stream.push_back(rng() % 4 == 0 ? '$' : static_cast<std::uint8_t>(rng()));
      } else {
        const Bytes& p = pieces[rng() % pieces.size()];
        stream.insert(stream.end(), p.begin(), p.end());
      }
    }
    // Feeding one byte at a time is the reference every other block size must match.
    const auto expected = decode(stream, 1);
    frames += expected.size();
    // A stream has at most 50 pieces of up to 64 bytes, fewer than 8191 bytes, so the last size
    // feeds each stream in a single call.
    for (std::size_t block : {std::size_t{2}, std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{8191}})
      EXPECT_EQ(decode(stream, block), expected) << "round " << round << " block " << block;
  }
  // Over 300 frames in all makes sure the comparisons are not passing on near-empty output.
  EXPECT_GT(frames, 300u);
}

}  // namespace
