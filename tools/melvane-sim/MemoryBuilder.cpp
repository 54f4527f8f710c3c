#include "MemoryBuilder.h"

#include "LockoutSet.h"
#include "LogEngine.h"
#include "ReceiverIdentity.h"
#include "SimCalendar.h"
#include "SourceTable.h"

namespace {

std::vector<std::uint8_t> record(const SimConfig& config, std::int64_t startGpsMs, int seconds) {
  ReceiverIdentity identity(config);
  LockoutSet lockouts;
  SourceTable table;
  LogEngine engine(identity, lockouts, table);
  engine.scheduler().request("VERSIONB", LogTrigger::Once, 0, 0, startGpsMs);
  // As a receiver records its memory: raw observations and the position logs at the recording
  // interval (1 s), the broadcast ephemerides and ionosphere/UTC parameters as they change, so a
  // downloaded file converts to RINEX observation and navigation files.
  for (const char* name : {"RANGECMPB", "BESTPOSB", "BESTVELB", "TIMEB", "SATMSGB", "SATMSG2B"})
    engine.scheduler().request(name, LogTrigger::OnTime, 1000, 0, startGpsMs - 1);
  for (const char* name : {"RAWEPHEMB", "GLORAWEPHEMB", "GALEPHEMERIS", "BD2RAWEPHEMB", "IONUTCB"})
    engine.scheduler().request(name, LogTrigger::OnChanged, 0, 0, startGpsMs);
  Bytes out;
  // Second by second, so a log sent on change follows its change within the second.
  const std::int64_t endMs = startGpsMs + seconds * 1000LL - 1;
  for (std::int64_t t = startGpsMs; t < endMs; t += 1000) engine.run(t, out);
  engine.run(endMs, out);
  return out;
}

}  // namespace

void MemoryBuilder::build(const SimConfig& config, ReceiverMemory* memory) {
  // The day before the reference time, in the file time scale (UTC calendar seconds since 1980-01-06).
  const std::int64_t referenceUtcMs = SimCalendar::gpsMsToUtcMs(config.memoryReferenceGpsMs);
  const std::int64_t dayStartMs = (referenceUtcMs / SimCalendar::kDayMs - 1) * SimCalendar::kDayMs;

  struct Plan {
    int startSeconds;  // into the day
    int durationSeconds;
    const char* station;  // null: no station data
    char segment;
    bool kinematic;
    std::int16_t heightMm;
    bool deleted;
    bool even;  // cut to kEvenFileSize
  };
  const Plan plans[] = {
      {8 * 3600, 300, "SIM1", 'A', false, 1523, false, false},
      {9 * 3600 + 1800, 20, "SIM2", 'B', true, 1800, false, false},
      {10 * 3600 + 900, 10, nullptr, 'A', false, 0, false, false},
      {11 * 3600, 15, "OLD1", 'A', false, 1200, true, false},
      {13 * 3600, 120, "EDGE", 'C', false, 2000, false, true},
  };
  for (const Plan& p : plans) {
    const std::int64_t startUtcMs = dayStartMs + p.startSeconds * 1000LL;
    std::vector<std::uint8_t> data =
        record(config, SimCalendar::utcMsToGpsMs(startUtcMs), p.durationSeconds);
    if (p.even && data.size() > kEvenFileSize - ReceiverMemory::kHeadEntrySize)
      data.resize(kEvenFileSize - ReceiverMemory::kHeadEntrySize);
    ReceiverMemory::FileInfo info;
    info.id = static_cast<std::uint32_t>(startUtcMs / 1000);
    info.endTime = info.id + static_cast<std::uint32_t>(p.durationSeconds);
    info.hasStation = p.station != nullptr;
    info.station = p.station ? p.station : "";
    info.segment = p.segment;
    info.kinematic = p.kinematic;
    info.antennaHeightMm = p.heightMm;
    memory->addFile(info, data);
    if (p.deleted) memory->deleteFile(info.id);
  }
}
