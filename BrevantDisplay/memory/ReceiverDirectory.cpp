#include "memory/ReceiverDirectory.h"

#include <cstring>
#include <unordered_map>

#include "gnss/LittleEndian.h"

namespace {

constexpr std::uint8_t kHead = '#';
constexpr std::uint8_t kContinuation = '>';
constexpr std::uint8_t kFree = 0xFF;
constexpr std::uint8_t kDeletedMark = '*';
constexpr int kHeadSize = 24;
constexpr int kContinuationSize = 12;
constexpr std::uint32_t kSameAsStart = 0xFFFFFFFFu;

bool stationChar(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         std::strchr("_-#$@+!^%~", static_cast<char>(c)) != nullptr;
}

// Pages of one block; 0xFFFF means a full block. *damaged when the entry claims more than a block holds.
int pagesOf(std::uint16_t stored, bool* damaged) {
  if (stored == 0xFFFF) return ReceiverDirectory::kFullPages;
  if (stored > ReceiverDirectory::kFullPages) {
    *damaged = true;
    return ReceiverDirectory::kFullPages;
  }
  return stored;
}

}  // namespace

QString ReceiverDirectory::stationName(const std::uint8_t* name8) {
  QString name;
  for (int i = 0; i < 8 && name8[i] != 0 && stationChar(name8[i]); ++i) name.append(QLatin1Char(static_cast<char>(name8[i])));
  return name;
}

void ReceiverDirectory::clear() {
  m_files.clear();
  m_states.clear();
  m_freeBytes = 0;
  m_warnings.clear();
}

CZhdFile* ReceiverDirectory::find(std::uint32_t id) {
  for (CZhdFile& f : m_files)
    if (f.id == id) return &f;
  return nullptr;
}

const CZhdFile* ReceiverDirectory::find(std::uint32_t id) const {
  return const_cast<ReceiverDirectory*>(this)->find(id);
}

void ReceiverDirectory::parse(const QByteArray& answer, const QString& model) {
  clear();
  const auto* p = reinterpret_cast<const std::uint8_t*>(answer.constData());
  const std::size_t n = static_cast<std::size_t>(answer.size());
  std::unordered_map<std::uint32_t, std::size_t> index;  // identifier -> file
  std::uint64_t freeBlocks = 0;
  std::size_t at = 0;
  while (at < n && m_states.size() < static_cast<std::size_t>(kBlocks)) {
    const std::uint8_t kind = p[at];
    // The byte after an entry's first byte carries the deleted mark (for one-byte entries that is
    // the next entry's first byte).
    const bool marked = at + 1 < n && p[at + 1] == kDeletedMark;
    if (kind == kHead || kind == kContinuation) {
      const std::size_t size = kind == kHead ? kHeadSize : kContinuationSize;
      if (at + size > n) {
        m_warnings.append(QStringLiteral("The receiver directory ends inside an entry (block %1).").arg(m_states.size()));
        break;
      }
      const std::uint8_t* e = p + at;
      const std::uint32_t id = gnss::le::u32(e + 2);
      const std::uint32_t end = gnss::le::u32(e + 6);
      bool damaged = false;
      const int pages = pagesOf(gnss::le::u16(e + 10), &damaged);
      if (kind == kHead) {
        if (index.count(id)) {
          m_states.push_back(OtherUse);  // a second head with a known identifier
        } else {
          CZhdFile f;
          f.id = id;
          f.endTime = end == kSameAsStart ? id : end;
          f.size = static_cast<std::uint64_t>(pages) * kPageBytes;
          f.hasStationData = e[12] != 0xFF;
          if (f.hasStationData) f.stationName = stationName(e + 12);
          f.antennaHeightMm = static_cast<std::int16_t>(gnss::le::u16(e + 20));
          if (f.antennaHeightMm == -1) f.antennaHeightMm = 0;
          const std::uint8_t seg = e[22];
          f.kinematic = (seg & 0x80) != 0;
          const std::uint8_t letter = seg & 0x7F;
          f.segment = (seg == 0xFF || letter < '!' || letter == 0x7F) ? '0' : static_cast<char>(letter);
          f.model = model;
          f.deleted = marked;
          f.damaged = damaged;
          index[id] = m_files.size();
          m_files.push_back(f);
          m_states.push_back(marked ? Deleted : FileHead);
          if (marked) ++freeBlocks;
        }
      } else {
        auto it = index.find(id);
        if (it == index.end()) {
          m_states.push_back(OtherUse);  // a continuation of no known file
        } else {
          CZhdFile& f = m_files[it->second];
          f.size += static_cast<std::uint64_t>(pages) * kPageBytes;
          f.damaged = f.damaged || damaged;
          if (end != kSameAsStart && end > f.endTime) f.endTime = end;
          m_states.push_back(marked ? Deleted : FileBody);
          if (marked) ++freeBlocks;
        }
      }
      at += size;
    } else {
      m_states.push_back(kind == kFree ? Free : OtherUse);
      if (kind == kFree) ++freeBlocks;
      ++at;
    }
  }
  m_freeBytes = freeBlocks * kBlockBytes;
  for (CZhdFile& f : m_files) {
    if (f.deleted) f.status = CZhdFile::CannotDownload;
    if (f.damaged) {
      f.status = CZhdFile::CannotDownload;
      m_warnings.append(QStringLiteral("File %1: the receiver reports a block larger than its memory holds; "
                                       "the file is not offered for download.")
                            .arg(f.id));
    }
  }
}
