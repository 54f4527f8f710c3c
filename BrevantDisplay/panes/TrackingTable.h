#pragma once
// The tracking view's rows: the listed satellites of the primary antenna, then those of the
// secondary antenna, at most 80 rows, each coloured by its system.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class CTrackManager;

struct TrackingRow {
  QStringList cells;  // 10 columns: SV, azimuth, elevation, 3 x (C/N0, loss), notes
  std::uint32_t colour = 0;
};

class TrackingTable {
 public:
  static constexpr int kRows = 80;
  static constexpr int kColumns = 10;
  static QList<TrackingRow> rows(const CTrackManager& state);
  // Written when the view becomes active and by its timer until the first state update.
  static const char* logRequestText();
};
