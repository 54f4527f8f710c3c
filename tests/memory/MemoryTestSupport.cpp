/*
 * Builds the bytes the in-code receiver sends and plays that receiver. The free functions encode
 * "$$" answer frames, message-500 blocks ending in a CRC-32, directory entries and the
 * identification text. ScriptedReceiver::write parses each command frame the program writes,
 * records it in commands, and pushes the matching answer onto pending. Block requests go through
 * queueBlock, which serves a file in 2048-byte blocks numbered from 1 and lets blockFault drop or
 * alter each one. Whole-file "FW" answers pass through streamFault before they are queued.
 */
#include "MemoryTestSupport.h"

#include "../core/FrameHelpers.h"

#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace memtest {

QByteArray answerFrame(const char code[2], const QByteArray& payload, std::uint8_t address) {
  return testframes::frame(code, address, payload);
}

// The loop stops after the first frame shorter than 55 bytes, so 120 bytes give frames of 55, 55
// and 10. 110 bytes give 55, 55 and an empty frame, and an empty payload gives one empty frame.
QByteArray answer(const char code[2], const QByteArray& payload) {
  QByteArray out;
  qsizetype at = 0;
  for (;;) {
    const qsizetype n = std::min<qsizetype>(55, payload.size() - at);
    out.append(answerFrame(code, payload.mid(at, n)));
    at += n;
    if (n < 55) break;
  }
  return out;
}

// Sync bytes AA 44 12 and header length 28 come first, then message id 500 at offset 4 and the
// body length at offset 8. That length is 8 plus the data size, covering identifier and number.
// The CRC covers header, body and data, and is appended little-endian.
QByteArray block(std::uint32_t id, std::uint32_t number, const QByteArray& data) {
  QByteArray m(28, '\0');
  m[0] = static_cast<char>(0xAA);
  m[1] = 0x44;
  m[2] = 0x12;
  m[3] = 28;
  auto* h = reinterpret_cast<std::uint8_t*>(m.data());
  gnss::le::put16(h + 4, 500);
  gnss::le::put16(h + 8, static_cast<std::uint16_t>(8 + data.size()));
  QByteArray body(8, '\0');
  gnss::le::put32(reinterpret_cast<std::uint8_t*>(body.data()), id);
  gnss::le::put32(reinterpret_cast<std::uint8_t*>(body.data()) + 4, number);
  m.append(body).append(data);
  QByteArray crc(4, '\0');
  gnss::le::put32(reinterpret_cast<std::uint8_t*>(crc.data()),
                  gnss::crc32(reinterpret_cast<const std::uint8_t*>(m.constData()), static_cast<std::size_t>(m.size())));
  return m + crc;
}

// Layout: '#', then '*' if deleted or 0xFF, id at 2, end at 6, pages at 10, and the station in 8
// bytes (zero-padded, longer names cut). The height goes at 20 as an unsigned 16-bit value, the
// segment at 22 and 0xFF at 23.
QByteArray headEntry(std::uint32_t id, std::uint32_t end, std::uint16_t pages, const QByteArray& station8,
                     std::int16_t heightMm, std::uint8_t segment, bool deleted) {
  QByteArray e(24, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(e.data());
  p[0] = '#';
  p[1] = deleted ? '*' : 0xFF;
  gnss::le::put32(p + 2, id);
  gnss::le::put32(p + 6, end);
  gnss::le::put16(p + 10, pages);
  for (int i = 0; i < 8; ++i) p[12 + i] = i < station8.size() ? static_cast<std::uint8_t>(station8[i]) : 0;
  gnss::le::put16(p + 20, static_cast<std::uint16_t>(heightMm));
  p[22] = segment;
  p[23] = 0xFF;
  return e;
}

// Same first twelve bytes as a head entry, but marked '>'.
QByteArray continuationEntry(std::uint32_t id, std::uint32_t end, std::uint16_t pages, bool deleted) {
  QByteArray e(12, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(e.data());
  p[0] = '>';
  p[1] = deleted ? '*' : 0xFF;
  gnss::le::put32(p + 2, id);
  gnss::le::put32(p + 6, end);
  gnss::le::put16(p + 10, pages);
  return e;
}

// With the header defaults and serial 4711 this yields "N72 4711 5.1.7 801".
QByteArray identification(std::uint32_t serial, const char* model, const char* hardware) {
  return QByteArray(model) + ' ' + QByteArray::number(serial) + " 5.1.7 " + hardware;
}

std::uint32_t Command::u32(int at) const {
  return gnss::le::u32(reinterpret_cast<const std::uint8_t*>(payload.constData()) + at);
}

// Block n starts at byte (n-1)*2048. For a 5000-byte file, block 3 starts at 4096 and holds 904
// bytes, and block 4 starts at 6144, past the end, so an empty block 0 comes back. A start exactly
// at the end gives an empty block with its real number.
QByteArray ScriptedReceiver::blockBytes(std::uint32_t id, std::uint32_t number) const {
  auto it = files.find(id);
  if (it == files.end() || number == 0) return block(id, 0, {});
  const QByteArray& f = it->second;
  const qsizetype from = static_cast<qsizetype>(number - 1) * 2048;
  if (from > f.size()) return block(id, 0, {});
  return block(id, number, f.mid(from, 2048));
}

// Past-end blocks of a known file queue nothing and are not counted. Unknown ids and number 0
// still queue an empty block 0. blocksSent rises before blockFault runs, so dropped blocks are
// counted too.
void ScriptedReceiver::queueBlock(std::uint32_t id, std::uint32_t number) {
  auto it = files.find(id);
  if (it != files.end() && number > 0 && static_cast<qsizetype>(number - 1) * 2048 > it->second.size()) return;
  QByteArray bytes = blockBytes(id, number);
  ++blocksSent;
  if (blockFault && !blockFault(number, bytes)) return;
  pending.push_back(bytes);
}

// The code is bytes 2 and 3, the payload length is byte 5 and the payload starts at byte 6. Short
// frames, or writes while disconnected, return false and are not recorded.
bool ScriptedReceiver::write(const std::uint8_t* data, std::size_t length) {
  if (!connected || length < 9) return false;
  Command c;
  c.code = QByteArray(reinterpret_cast<const char*>(data) + 2, 2);
  c.payload = QByteArray(reinterpret_cast<const char*>(data) + 6, data[5]);
  commands.push_back(c);
  if (c.code == "SI") pending.push_back(answer("SI", identification(serial)));
  else if (c.code == "FM") pending.push_back(answer("FM", directory));
  else if (c.code == "FT") pending.push_back(answer("FT", {}));
  else if (c.code == "FB") queueBlock(c.u32(0), 1);
  else if (c.code == "FF") {
    // With flag byte 1 the next block is sent (n=7 gives 8). Otherwise block n itself is sent, and
    // 0 means block 1.
    const std::uint32_t id = c.u32(0), n = c.u32(4);
    queueBlock(id, c.byteAt(8) == 1 ? n + 1 : (n == 0 ? 1 : n));
  } else if (c.code == "FW") {
    auto it = files.find(c.u32(0));
    QByteArray frames = answer("FW", it == files.end() ? QByteArray() : it->second);
    if (streamFault) streamFault(frames);
    pending.push_back(frames);
  } else if (c.code == "MK") {
    // Answers with the last page covered, capped at 4095. First 100 with count 8 gives 107, and
    // first 4090 with count 10 gives 4095.
    const int first = gnss::le::u16(reinterpret_cast<const std::uint8_t*>(c.payload.constData()));
    const int last = std::min(4095, first + c.byteAt(2) - 1);
    QByteArray k(2, '\0');
    gnss::le::put16(reinterpret_cast<std::uint8_t*>(k.data()), static_cast<std::uint16_t>(last));
    pending.push_back(answer("MK", k));
  }
  // Unknown codes are recorded and accepted without any answer.
  return true;
}

}  // namespace memtest
