#include "TrackingTable.h"

#include <QCoreApplication>
#include <algorithm>

#include "SkyGeometry.h"
#include "decoding/CTrackManager.h"

const char* TrackingTable::logRequestText() {
  return "LOG SATMSGB ONTIME 1\r\nLOG BESTPOSB ONTIME 1\r\nLOG BESTVELB ONTIME 1\r\nLOG TIMEB ONTIME 1\r\n"
         "LOG GPNAV ONTIME 1\r\nLOG SATMSG2B ONTIME 1\r\nLOG GPYBM ONTIME 1\r\n";
}

QList<TrackingRow> TrackingTable::rows(const CTrackManager& state) {
  QList<TrackingRow> rows;
  const SatelliteSet& secondary = state.secondarySatellites();
  const bool secondaryReports = secondary.count > 0;
  for (const bool isSecondary : {false, true}) {
    const SatelliteSet& set = state.satellites(isSecondary);
    const int count = std::clamp(set.count, 0, kMaxSatellites);
    for (int i = 0; i < count && rows.size() < kRows; ++i) {
      const SatelliteEntry& s = set.satellites[std::size_t(i)];
      if (!SkyGeometry::listed(s)) continue;
      TrackingRow row;
      const QString label = CTrackManager::satelliteLabel(s.code);
      row.colour = SkyGeometry::systemColour(label.at(0));
      row.cells << label << QString::number(s.azimuth) << QString::number(s.elevation);
      for (const SatelliteSignal& g : s.signalStates) {
        if (g.tracked)
          row.cells << QString::number(g.cn0) << QString::number(g.lockLossCount);
        else
          row.cells << QString() << QString();
      }
      row.cells << (isSecondary        ? QCoreApplication::translate("TrackingTable", "secondary")
                    : secondaryReports ? QCoreApplication::translate("TrackingTable", "main")
                                       : QString());
      rows.append(row);
    }
  }
  return rows;
}
