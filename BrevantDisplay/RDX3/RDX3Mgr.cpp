/*
 * Collects received bytes in a fixed buffer between m_read and m_end, cuts the module's reply
 * frames out of it, and keeps the latest copy per kind in m_slots, guarded by m_slotLock. Each
 * operation has two halves. startRead and startWrite clear the slots and send. finishRead and
 * finishWrite later judge whatever replies reached the slots meanwhile.
 */
#include "RDX3/RDX3Mgr.h"

#include <cstring>

#include "RDX3/RDX3Codec.h"
#include "RDX3/RDX3MsgRI1_V1.h"
#include "RDX3/RDX3MsgRI1_V2.h"
#include "RDX3/RDX3MsgRI2_V1.h"
#include "RDX3/RDX3MsgRI2_V2.h"
#include "RDX3/RDX3MsgRJ.h"

using Quorix::RDX3Msg;

namespace {

// The reply object of a kind, made from its frame.
std::unique_ptr<RDX3Msg> makeReply(RDX3Msg::Kind kind, const std::uint8_t* frame, std::size_t length) {
  using namespace Quorix;
  // Kinds without a reply class give nullptr, which leaves the slot empty.
  switch (kind) {
    case RDX3Msg::RI1_V1: return std::make_unique<RDX3MsgRI1_V1>(frame, length);
    case RDX3Msg::RI2_V1: return std::make_unique<RDX3MsgRI2_V1>(frame, length);
    case RDX3Msg::RI1_V2: return std::make_unique<RDX3MsgRI1_V2>(frame, length);
    case RDX3Msg::RI2_V2: return std::make_unique<RDX3MsgRI2_V2>(frame, length);
    case RDX3Msg::RJ: return std::make_unique<RDX3MsgRJ>(frame, length);
    default: return nullptr;
  }
}

}  // namespace

void RDX3Mgr::setEnabled(bool enabled) {
  m_enabled = enabled;
  // Enabling and disabling both drop any partly buffered frame.
  m_read = m_end = 0;
  if (!enabled) clearSlots();
}

void RDX3Mgr::clearSlots() {
  std::lock_guard<std::mutex> lock(m_slotLock);
  for (auto& slot : m_slots) slot.reset();
}

std::unique_ptr<RDX3Msg> RDX3Mgr::reply(RDX3Msg::Kind kind) const {
  std::lock_guard<std::mutex> lock(m_slotLock);
  // A clone is returned, so the caller's copy outlives any later replacement of the slot.
  return m_slots[kind] ? m_slots[kind]->clone() : nullptr;
}

void RDX3Mgr::onBytes(const std::uint8_t* data, std::size_t length) {
  if (!m_enabled || !data || length == 0) return;
  auto fits = [&] { return kBufferSize - m_end >= length; };
  // Room is made in up to three steps: the unread bytes shift to the front, then half of them go,
  // and otherwise the block is dropped. For example, with m_read 0, m_end 2000 and a 100-byte
  // block, 1000 bytes remain and the block fits.
  if (!fits() && m_read > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_read, m_end - m_read);
    m_end -= m_read;
    m_read = 0;
  }
  if (!fits()) {
    // The older half of what is unread goes.
    const std::size_t drop = (m_end - m_read) / 2;
    std::memmove(m_buffer.data(), m_buffer.data() + m_read + drop, m_end - m_read - drop);
    m_end -= m_read + drop;
    m_read = 0;
  }
  if (!fits()) return;
  std::memcpy(m_buffer.data() + m_end, data, length);
  m_end += length;
  // findFrame returns true after consuming bytes, so the loop runs until it must wait for more
  // data.
  while (findFrame()) {
  }
}

bool RDX3Mgr::findFrame() {
  const std::uint8_t* begin = m_buffer.data() + m_read;
  const std::size_t unread = m_end - m_read;
  const void* dollar = std::memchr(begin, '$', unread);
  if (!dollar) {
    // With no '$' anywhere, everything unread is discarded and the buffer starts over empty.
    m_read = m_end = 0;
    return false;
  }
  const std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(dollar) - begin);
  const std::uint8_t* start = begin + at;
  const std::size_t left = unread - at;
  if (left < RDX3Msg::kHeader) {
    // The frame waits, with m_read on the '$', until the whole header is buffered.
    m_read += at;
    return false;
  }
  int kind = -1;
  for (int k = 0; k < RDX3Msg::KindCount; ++k)
    if (std::memcmp(start, RDX3Msg::header(static_cast<RDX3Msg::Kind>(k)), RDX3Msg::kHeader) == 0) kind = k;
  if (kind < 0) {
    // Not a reply header: search on from the next byte (a stray "$" must not hold back a frame).
    m_read += at + 1;
    return true;
  }
  const auto k = static_cast<RDX3Msg::Kind>(kind);
  const std::size_t expected = RDX3Msg::frameLength(k);
  auto checked = [&](std::size_t length) {
    std::uint8_t x = 0;
    // The check byte sits just before CR LF.
    for (std::size_t i = 0; i < length - 3; ++i) x ^= start[i];
    return x == start[length - 3];
  };
  auto keep = [&](std::size_t length) {
    auto message = makeReply(k, start, length);
    std::lock_guard<std::mutex> lock(m_slotLock);
    m_slots[k] = std::move(message);
  };
  // Nothing is judged until the expected length is buffered, even a shorter frame with its own CR
  // LF.
  if (left < expected) {
    m_read += at;
    return false;  // the rest of the frame is still on its way
  }
  // A frame of the expected length comes first: a CR LF inside a binary payload does not cut it.
  if (start[expected - 2] == '\r' && start[expected - 1] == '\n' && checked(expected)) {
    m_read += at + expected;
    keep(expected);
    return true;
  }
  const std::uint8_t* crlf = nullptr;
  // As a fallback, the first CR LF after the '$' ends the frame.
  for (std::size_t i = 1; i + 1 < left; ++i)
    if (start[i] == '\r' && start[i + 1] == '\n') {
      crlf = start + i;
      break;
    }
  if (!crlf) {
    // Up to kLongestFrame bytes, the CR LF may still arrive; beyond that, the '$' is skipped.
    if (left <= kLongestFrame) {
      m_read += at;
    } else {
      m_read += at + 1;
      return true;  // a lost frame: search on
    }
    return false;
  }
  const std::size_t length = static_cast<std::size_t>(crlf - start) + 2;
  m_read += at + length;
  // The bytes are consumed either way, but only a frame of the expected length with a matching
  // check is stored.
  if (length == expected && checked(length)) keep(length);
  return true;
}

bool RDX3Mgr::send(const QByteArray& bytes) { return m_write && m_write(bytes); }

int RDX3Mgr::startRead() {
  // The slots are cleared first, so finishRead sees only replies stored after this point.
  clearSlots();
  return send(RDX3Codec::readRequest()) ? 0 : -2;
}

RDX3Mgr::ReadResult RDX3Mgr::finishRead() const {
  ReadResult r;
  std::unique_ptr<RDX3Msg> first, second;
  // The V2 pair is preferred, and each version needs both its RI1 and its RI2 reply.
  if ((first = reply(RDX3Msg::RI1_V2)) && (second = reply(RDX3Msg::RI2_V2))) {
    r.version = 2;
  } else if ((first = reply(RDX3Msg::RI1_V1)) && (second = reply(RDX3Msg::RI2_V1))) {
    r.version = 1;
  } else {
    return r;
  }
  r.code = 1;
  RDX3Codec::decodeSettings(first->payload(), first->payloadLength(), &r.settings, &r.identification);
  r.frequencies = RDX3Codec::decodeFrequencies(second->payload(), second->payloadLength());
  return r;
}

int RDX3Mgr::startWrite(const RDX3Settings& settings, const std::vector<std::int64_t>& frequencies, int version) {
  QByteArray frame;
  if (RDX3Codec::settingsWrite(settings, &frame) != 0) return -1;
  clearSlots();
  if (!send(frame)) return -2;
  // A -3 here comes after the settings frame has already been sent.
  if (!RDX3Codec::frequencyWrite(version, frequencies, &frame)) return -3;
  // Clearing again means the RJ slot that finishWrite reads holds only a reply stored after this
  // point.
  clearSlots();
  if (!send(frame)) return -4;
  return 0;
}

// Any stored RJ reply counts as the acknowledgement; its content is not examined.
int RDX3Mgr::finishWrite() const { return reply(RDX3Msg::RJ) ? 1 : -5; }
