#include "FirmwareUploadDriver.h"

#include <QElapsedTimer>

#include "FirmwareLoader.h"
#include "SimTestSupport.h"
#include "links/CommandEncoder.h"

namespace {

QByteArray encode(const QByteArray& text, std::uint8_t address) {
  QByteArray frame;
  if (CommandEncoder::encode(text, address, false, &frame) != CommandEncoder::Result::Ok) return {};
  return frame;
}

struct Chunk {
  std::uint8_t address;
  int offset;
  std::vector<std::uint8_t> data;
};

}  // namespace

QByteArray FirmwareUploadDriver::chunkCommand(int offset, const std::uint8_t* data) {
  // q and r are both written with %d: division truncated toward zero, remainder with the sign of
  // the offset; the encoder keeps each value's low byte.
  const int q = offset / 256, r = offset % 256;
  QByteArray text = QByteArrayLiteral("SX, B0, B0, B") + QByteArray::number(q) + ", B" + QByteArray::number(q) + ", B" +
                    QByteArray::number(r);
  for (std::size_t i = 0; i < FirmwareImage::kChunk; ++i) text += ",B" + QByteArray::number(data[i]);
  return text;
}

bool FirmwareUploadDriver::waitAnswer(const QByteArray& code, std::size_t* index, QByteArray* payload, int timeoutMs) {
  auto find = [&](const StreamChecker& s, bool move) {
    const auto answers = s.answers();
    for (std::size_t i = *index; i < answers.size(); ++i) {
      if (answers[i].first != code) continue;
      if (move) {
        *index = i + 1;
        if (payload) *payload = answers[i].second;
      }
      return true;
    }
    return false;
  };
  if (!m_client.readUntil([&](const StreamChecker& s) { return find(s, false); }, timeoutMs)) return false;
  return find(m_client.stream(), true);
}

UploadResult FirmwareUploadDriver::upload(const std::vector<FirmwareImage::Part>& parts, int corruptChunk,
                                          bool model1907) {
  UploadResult result;
  std::vector<Chunk> chunks;
  for (const FirmwareImage::Part& p : parts) {
    const int size = static_cast<int>(p.data.size());
    const int count = (size + 127) / 128;
    for (int k = 0; k < count; ++k) {
      Chunk c;
      c.address = p.type == 0 ? FirmwareLoader::kMainPartAddress : FirmwareLoader::kSecondPartAddress;
      c.offset = size - 128 * (count - k);
      c.data.assign(128, 0);
      const int from = k * 128;
      std::copy(p.data.begin() + from, p.data.begin() + std::min(size, from + 128), c.data.begin());
      chunks.push_back(std::move(c));
    }
  }

  std::size_t index = m_client.stream().answers().size();
  m_client.send(QByteArrayLiteral("\r\n\r\nreset\r\n"));
  // A poll every 50 ms until the loader answers (a loaded machine may take long to reset it).
  QElapsedTimer polling;
  polling.start();
  while (!result.loaderAnswered && polling.elapsed() < 30000) {
    m_client.send(encode("SS, B1,B6,", 0x18));
    result.loaderAnswered = waitAnswer("SS", &index, nullptr, 50);
  }
  if (!result.loaderAnswered) return result;
  const std::size_t loaderItem = m_client.stream().items().size();
  // Answers to earlier polls may still be on their way. The receiver answers in order, so they come
  // before the answer to the next command, and the searches below, by code, pass over them.
  index = m_client.stream().answers().size();
  // Other models than "1907" are asked for the upload with "BS".
  if (model1907) {
    result.uploadStarted = true;
  } else {
    m_client.send(encode("BS", 0x18));
    result.uploadStarted = waitAnswer("BS", &index, nullptr, 2000);
  }
  if (!result.uploadStarted) return result;

  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const Chunk& c = chunks[i];
    crc = FirmwareLoader::continueCrc(crc, c.data.data(), c.data.size());
    std::vector<std::uint8_t> wire = c.data;
    if (static_cast<int>(i) == corruptChunk) wire[0] ^= 0x01;
    const QByteArray frame = encode(chunkCommand(c.offset, wire.data()), c.address);
    for (;;) {
      m_client.send(frame);
      ++result.chunksSent;
      QByteArray ack;
      if (!waitAnswer("SX", &index, &ack, 5000)) return result;
      if (!ack.isEmpty() && ack[0] != 0) break;
      ++result.resends;  // zero: the same command again, unchanged
    }
  }
  std::vector<std::uint8_t> last(FirmwareImage::kChunk, 0);
  for (int k = 0; k < 4; ++k) last[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (8 * k));
  result.crc = crc;
  m_client.send(encode(chunkCommand(0, last.data()), FirmwareLoader::kFinalAddress));
  // The receiver answers in order: "SC" (or nothing) for the final frame, then this poll.
  m_client.send(encode("SS, B1,B6,", 0x18));
  const std::size_t before = index;
  if (!waitAnswer("SS", &index, nullptr, 5000)) return result;
  const auto answers = m_client.stream().answers();
  for (std::size_t i = before; i < index; ++i)
    if (answers[i].first == "SC") result.completed = true;
  const auto& items = m_client.stream().items();
  for (std::size_t i = loaderItem; i < items.size(); ++i)
    if (items[i].kind == StreamItem::Kind::Binary) ++result.logsDuringLoader;
  return result;
}
