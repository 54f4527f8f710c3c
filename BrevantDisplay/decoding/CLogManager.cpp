#include "CLogManager.h"

#include "decoding/IMessageListener.h"
#include "decoding/ISentenceListener.h"

namespace {

enum Lane { NmeaLane = 0, BinaryLane = 1, TextLane = 2 };

std::uint32_t indexKey(int format, std::uint16_t id) {
  return (static_cast<std::uint32_t>(format) << 16) | id;
}

}  // namespace

CLogManager::CLogManager() = default;
CLogManager::~CLogManager() = default;

CLogObject* CLogManager::find(int format, std::uint16_t id) const {
  const auto it = m_index.find(indexKey(format, id));
  return it == m_index.end() ? nullptr : it->second;
}

CLogObject* CLogManager::findOrCreate(const CLogObject& scanner) {
  // Every message object has the same object kind, so format and identifier pick the kind.
  if (CLogObject* kept = find(scanner.format(), scanner.id())) {
    kept->takeMessage(scanner);
    return kept;
  }
  CLogObject* created = scanner.clone();
  m_objects.emplace_back(created);
  m_index.emplace(indexKey(created->format(), created->id()), created);
  return created;
}

void CLogManager::notify(CLogObject* message) {
  if (m_hook) m_hook->onMessage(message);
  if (m_listener) m_listener->onMessage(message);
}

void CLogManager::onData(const std::uint8_t* data, std::size_t length) {
  if (!data || length == 0) return;

  // Each scanner runs ahead to its next completed message; completions are then handled in byte
  // order (NMEA, binary, ASCII on the same byte), which is what scanning all three byte by byte
  // gives, since handling a message never looks at another scanner's state.
  CLogObject* const scanners[3] = {&m_nmea, &m_binary, &m_text};
  std::size_t position[3] = {0, 0, 0};
  std::uint16_t pending[3] = {0, 0, 0};
  auto advance = [&](int lane) {
    pending[lane] = 0;
    if (position[lane] >= length) return;
    std::size_t used = 0;
    pending[lane] = scanners[lane]->scan(data + position[lane], length - position[lane], used);
    position[lane] += used;
  };
  for (int lane = 0; lane < 3; ++lane) advance(lane);

  for (;;) {
    int next = -1;
    for (int lane = 0; lane < 3; ++lane)
      if (pending[lane] && (next < 0 || position[lane] < position[next])) next = lane;
    if (next < 0) break;
    completed(next);
    advance(next);
  }

  if (m_radio) m_radio->onBytes(data, length);
}

void CLogManager::completed(int lane) {
  switch (lane) {
    case NmeaLane: {
      CLogObject* message = findOrCreate(m_nmea);
      if (m_sentences) m_sentences->onSentence(reinterpret_cast<const char*>(message->bytes()), message->length());
      notify(message);
      break;
    }
    case BinaryLane:
      notify(findOrCreate(m_binary));
      break;
    default:
      notify(findOrCreate(m_text));
      break;
  }
}
