/*
 * Keeps curve data for the whole process in one instance: satellite snapshots per antenna,
 * navigation records and a table of satellite systems by code, all guarded by m_lock. Readers get
 * the data only through read(), under that lock. In live mode, each list keeps its newest
 * kLiveCapacity entries and a reference sample every 100 records. Offline mode, set by importFile,
 * keeps every record and tracks the per-value minimum and maximum. importBytes walks a buffer,
 * feeds checksummed text navigation records and binary frames of message 911 through the add
 * methods, and advances m_progress. m_busy allows only one import at a time.
 */
#include "CurveStore.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "decoding/NavigationRecordParser.h"
#include "decoding/SatelliteMessageDecoder.h"
#include "decoding/SatelliteNumbering.h"
#include "gnss/BinaryFrameScanner.h"
#include "gnss/LittleEndian.h"

namespace {
// Recorded logs: headers of 28 to 200 bytes, bodies of at most 3,000 bytes.
constexpr gnss::FrameLimits kCurveFrameLimits{200 + 3000 + 4, 28, 200, 3000};
}  // namespace

CurveStore& CurveStore::instance() {
  static CurveStore store;
  return store;
}

void CurveStore::addSatelliteSystem(std::uint8_t code, int system) {
  if (system < 1 || system > 4) return;
  // Every satellite of every satellite message comes here: an entry, once made, never changes until
  // the store is cleared, so a known one is passed over without the lock.
  const std::size_t bit = std::size_t(system - 1) * 256 + code;
  std::atomic<std::uint64_t>& word = m_known[bit / 64];
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  if (word.load(std::memory_order_acquire) & mask) return;
  std::lock_guard lock(m_lock);
  m_data.systems[std::size_t(system - 1)][code] = system;
  // The bit is set with release only after the table entry is written, so a reader that sees the
  // bit set skips a finished entry.
  word.fetch_or(mask, std::memory_order_release);
}

void CurveStore::addSnapshot(const SatelliteSnapshot& snapshot) {
  std::lock_guard lock(m_lock);
  auto& list = snapshot.antenna == 1 ? m_data.primary : m_data.secondary;
  if (!m_offline && list.size() >= kLiveCapacity) list.pop_front();
  list.push_back(snapshot);
}

std::array<double, CurveStore::kValues> CurveStore::valuesOf(const NavigationRecord& r) {
  return {r.north, r.east, r.height, r.velocityNorth, r.velocityEast, r.velocityDown, r.groundSpeed};
}

void CurveStore::addNavigationRecord(const NavigationRecord& record) {
  const auto values = valuesOf(record);
  // A record of numbers no receiver reports would make every later scale meaningless.
  if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })) return;
  std::lock_guard lock(m_lock);
  Data& d = m_data;
  // The first record sets lastNorth. A later one more than 1000 away from the last accepted north
  // is counted and dropped: with lastNorth 10, a north of 1200.5 is rejected and lastNorth stays
  // 10.
  if (d.records == 0 && d.firstSample) {
    d.lastNorth = record.north;
  } else if (std::fabs(record.north - d.lastNorth) > 1000) {
    ++d.rejected;
    return;
  } else {
    d.lastNorth = record.north;
  }
  if (!m_offline) {
    if (d.navigation.size() >= kLiveCapacity) d.navigation.pop_front();
    d.navigation.push_back(record);
    // records is counted before the increment, so references are taken at accepted records 0, 100,
    // 200 and so on.
    if (d.records % 100 == 0) d.reference = values;
  } else {
    d.navigation.push_back(record);
    for (int i = 0; i < kValues; ++i) {
      if (d.firstSample) {
        // The first sample seeds both bounds; later samples only widen them.
        d.maximum[i] = d.minimum[i] = values[i];
      } else {
        d.maximum[i] = std::max(d.maximum[i], values[i]);
        d.minimum[i] = std::min(d.minimum[i], values[i]);
      }
    }
  }
  d.firstSample = false;
  ++d.records;
}

void CurveStore::clear() {
  std::lock_guard lock(m_lock);
  m_data = Data{};
  for (auto& word : m_known) word.store(0, std::memory_order_release);
  // Data{} is reassigned first, so the 0.1 grid steps are set again after every clear.
  m_data.positionStep = m_data.velocityStep = 0.1;
  m_progress = 0;
}

void CurveStore::setOffline(bool offline) {
  m_offline = offline;
  // Switching modes clears the store, so live and imported data never mix.
  clear();
}

int CurveStore::rejected() const {
  std::lock_guard lock(m_lock);
  return m_data.rejected;
}

QString CurveStore::progressText() const {
  const int removed = rejected();
  // m_progress 0.4567 with 3 rejected records reads "45.67% Remove:3"; with none rejected, just
  // "45.67%".
  const double percent = m_progress * 100;
  return removed >= 1 ? QString::asprintf("%.2f%c Remove:%d", percent, '%', removed)
                      : QString::asprintf("%.2f%c", percent, '%');
}

void CurveStore::read(const std::function<void(const Data&)>& reader) const {
  std::lock_guard lock(m_lock);
  reader(m_data);
}

double CurveStore::gridStep(double h, bool velocity) {
  static const struct {
    double upTo, position, velocity;
  } table[] = {{0.01, 0.01, 0.005}, {0.02, 0.01, 0.01}, {0.05, 0.025, 0.025}, {0.1, 0.05, 0.05},
               {0.2, 0.1, 0.1},     {0.5, 0.25, 0.25},  {1, 0.5, 0.5},        {2, 1, 1},
               {4, 2, 2},           {8, 4, 4},          {20, 10, 10},         {50, 25, 25}};
  // The first row whose upTo reaches h wins: h = 0.3 picks the 0.5 row and gives 0.25; h = 60
  // passes every row and gives 30.
  for (const auto& row : table)
    if (h <= row.upTo) return velocity ? row.velocity : row.position;
  return h / 2;
}

QString CurveStore::importMessage(ImportResult result) {
  switch (result) {
    case Imported: return QCoreApplication::translate("CurveStore", "Import finished.");
    case Busy: return QCoreApplication::translate("CurveStore", "An import is already running.");
    case NoPath: return QCoreApplication::translate("CurveStore", "No file chosen.");
    case Unreadable: return QCoreApplication::translate("CurveStore", "Cannot read the file.");
    case NothingFound:
      return QCoreApplication::translate("CurveStore", "The file holds no navigation or satellite messages.");
  }
  return {};
}

CurveStore::ImportResult CurveStore::importFile(const QString& path) {
  bool idle = false;
  // Only a caller that finds the flag false gets in; Release puts it back on every return path
  // below.
  if (!m_busy.compare_exchange_strong(idle, true)) return Busy;
  struct Release {
    std::atomic<bool>& flag;
    ~Release() { flag = false; }
  } release{m_busy};
  if (path.isEmpty()) return NoPath;
  // Offline is set before the clear, so the imported records are all kept with their minima and
  // maxima.
  m_offline = true;
  clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Unreadable;
  const QByteArray bytes = file.readAll();
  importBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
  bool found = false;
  read([&](const Data& d) { found = !d.primary.empty() || !d.secondary.empty() || !d.navigation.empty(); });
  return found ? Imported : NothingFound;
}

void CurveStore::importBytes(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  // At least 7 bytes must remain from at, because the text check reads bytes 3 to 5.
  while (size >= 6 && at + 6 < size) {
    m_progress = double(at) / double(size);
    const std::uint8_t* p = data + at;
    // A text record has YBM at bytes 3 to 5. Its checksum is the XOR of the bytes from at + 1 up
    // to the byte before '*', and it must equal the two hex digits after '*', e.g. "3F" for 0x3F.
    if (p[3] == 'Y' && p[4] == 'B' && p[5] == 'M') {
      const void* star = std::memchr(p, '*', size - at);
      const std::size_t end = star ? std::size_t(static_cast<const std::uint8_t*>(star) - data) : size;
      bool ok = star && end + 2 < size;
      if (ok) {
        std::uint8_t x = 0;
        for (std::size_t i = at + 1; i < end; ++i) x ^= data[i];
        bool parsed = false;
        const int given = QByteArray(reinterpret_cast<const char*>(data + end + 1), 2).toInt(&parsed, 16);
        ok = parsed && given == x;
      }
      NavigationRecord record;
      // The parser gets the record through the '*' and both hex digits. After a success the scan
      // resumes just past the '*'; after any failure it skips 6 bytes.
      if (ok && NavigationRecordParser::parse(p, end + 3 - at, record)) {
        addNavigationRecord(record);
        at = end + 1;
      } else {
        at += 6;
      }
      continue;
    }
    std::size_t total = 0;
    // A binary frame must start with 0xAA and pass the probe under kCurveFrameLimits, which also
    // gives its full length in total.
    if (p[0] == 0xAA && gnss::BinaryFrameScanner::probe(p, size - at, kCurveFrameLimits, total) ==
                            gnss::BinaryFrameScanner::Probe::Frame) {
      // The message number is the little-endian 16-bit value at offset 4. Frames with any other
      // number are skipped whole.
      if (gnss::le::u16(p + 4) == 911) {
        SatelliteMessage msg;
        if (SatelliteMessageDecoder::decode(p, total, msg)) {
          for (int i = 0; i < msg.satellites.count; ++i) {
            const std::uint8_t code = msg.satellites.satellites[std::size_t(i)].code;
            // Codes for which satelliteSystem returns 0 are not entered.
            if (const int system = satelliteSystem(code)) addSatelliteSystem(code, system);
          }
          addSnapshot(msg.snapshot);
        }
      }
      at += total;
      continue;
    }
    // Bytes that start neither kind of record are passed over one at a time.
    ++at;
  }
  // Progress ends at exactly 1, whatever the last loop pass set.
  m_progress = 1;
}
