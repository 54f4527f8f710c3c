#pragma once
// The PVT and time grids as rows (name, value, description): the receiver state's two grid fills,
// kept free of widgets so the grid pane only shows what these return.
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>

class CTrackManager;

struct GridRow {
  QString name;
  QString value;
  QString description;
  bool enabled = true;
};

class StateGrids {
 public:
  // The "PVT" group; machineTime is the computer's local time.
  static QList<GridRow> pvtRows(const CTrackManager& state, const QDateTime& machineTime);
  // The "Time" group; standardBiasSeconds is the computer's time-zone bias without daylight saving
  // (local = UTC + bias).
  static QList<GridRow> timeRows(const CTrackManager& state, int standardBiasSeconds);
  // The computer's standard (no daylight-saving) offset from UTC, in seconds.
  static int systemStandardBias();

  static QString solutionText(std::uint32_t status);
  static QString positionTypeText(std::uint32_t type);
};
