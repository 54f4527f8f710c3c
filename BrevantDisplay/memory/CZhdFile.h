#pragma once
// One file in the receiver's memory, as its directory entries describe it, with the download
// status the file list shows and the texts derived from it (display name, times, size, status).
#include <QCoreApplication>
#include <QString>
#include <cstdint>

struct CZhdFile {
  Q_DECLARE_TR_FUNCTIONS(CZhdFile)

 public:
  enum Status {
    NotQueued = -1,  // listed, never asked for: no status text
    Canceled = 0,
    CannotDownload = 1,
    Downloaded = 2,
    Waiting = 3,
    StartDownload = 4,
    Downloading = 5,
    Completed = 6,
    AbnormalTerminated = 7,
  };

  std::uint32_t id = 0;        // start time, seconds since 1980-01-06 00:00:00
  std::uint32_t endTime = 0;   // the largest end time of its entries
  std::uint64_t size = 0;      // sum of pages x 256 over its blocks
  bool hasStationData = true;
  QString stationName;         // up to 8 characters of the allowed set
  char segment = '0';          // printable; bit 7 of the stored byte is the file type
  bool kinematic = false;
  int antennaHeightMm = 0;
  QString model;
  bool deleted = false;
  bool damaged = false;        // an entry claimed more pages than a block holds
  int status = NotQueued;
  std::int64_t downloaded = 0; // progress; for Downloaded the size of the local file
  QString statusOverride;      // a text that replaces the status text ("Delete 00000001.cnb")

  // "%s%03u%c%s": station, day of year, segment letter, ".DAT" (format 1 or 2) or ".cnb";
  // empty without station data.
  QString displayName(int downloadFormat = 0) const;
  // "%4d-%02d-%02d %02d:%02d:%02d" and "%02d:%02d" (end), in the PC's time zone.
  QString startText() const;
  QString endText() const;
  // The name a download is stored under: display name up to its last '.', "_", start digits, ".cnb".
  QString downloadFileName(int downloadFormat = 0) const;
  QString statusText() const;
  double antennaHeightMetres() const { return antennaHeightMm / 1000.0; }

  // The size column: "%3d" kilobytes below 1 MiB, "%d,%03d" MiB and KiB above, "未知" above 256 MiB.
  static QString sizeText(std::uint64_t bytes);
};
