// Feeds arbitrary bytes to the RDX3/5 radio frame parser in block splits taken from the input and
// reads the result: kept replies have their kind's length and a matching check byte, decoding
// them never reads outside them, and the frequencies of a reply pair fit their count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RDX3/RDX3Mgr.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RDX3Mgr mgr;
  mgr.setEnabled(true);
  const std::size_t step = size > 0 ? 1 + data[0] % 251 : 1;
  for (std::size_t at = 0; at < size; at += step) mgr.onBytes(data + at, std::min(step, size - at));
  for (int k = 0; k < Quorix::RDX3Msg::KindCount; ++k) {
    const auto kind = static_cast<Quorix::RDX3Msg::Kind>(k);
    const auto reply = mgr.reply(kind);
    if (!reply) continue;
    const auto& bytes = reply->bytes();
    require(bytes.size() == Quorix::RDX3Msg::frameLength(kind));
    std::uint8_t x = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i) x ^= bytes[i];
    require(x == bytes[bytes.size() - 3]);
    require(reply->kind() == kind);
  }
  const RDX3Mgr::ReadResult r = mgr.finishRead();
  if (r.code == 1) require(r.frequencies.size() == (r.version == 2 ? 20u : 10u));
  return 0;
}
