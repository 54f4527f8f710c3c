// Readers of the files the RINEX conversion takes in: the raw-file banner, the antenna catalogue
// and version-2 navigation records (and their write-back, which must never overflow a field).
#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzLibrary.h"
#include "gnss/COrbit.h"
#include "gnss/NavigationRecords.h"
#include "gnss/RinexNumber.h"
#include "memory/RawFileBanner.h"
#include "rinex/AntennaCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const RawFileBanner::Contents banner = RawFileBanner::read(bytes);
  if (banner.dataOffset < 0 || banner.dataOffset > bytes.size())
    __builtin_trap();

  AntennaCatalogue catalogue;
  catalogue.parse(bytes);

  std::array<std::string, 8> lines;
  std::size_t line = 0;
  for (char c : bytes) {
    if (c == '\n') {
      if (++line == lines.size())
        break;
    } else if (line < lines.size()) {
      lines[line] += c;
    }
  }
  for (auto& l : lines)
    l = gnss::navExponentsToE(l);
  tag_ServerEphemeris e{};
  if (COrbit::readGpsRecordV2(lines, false, e)) {
    COrbit store;
    store.insertGps(e);
    requireNavigationColumns(store.gpsFileText(0, 0));
    requireNavigationColumns(store.gpsFileText(3, 0));
  }
  return 0;
}
