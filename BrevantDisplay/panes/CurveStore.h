#pragma once
// The process-wide curve store: the recent satellite snapshots of both antennas, the navigation
// records, the satellite codes seen per system, what the curve pane plots (kind and option bits)
// and the offline import of a recorded file. The import runs on a worker thread; one lock guards
// the lists and maps for each insertion and for each traversal by the drawing.
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "decoding/ICurveHistory.h"
#include "decoding/TrackStateRecords.h"

class CurveStore : public ICurveHistory {
 public:
  enum Kind { KindPosition = 0, KindVelocity = 1, KindAttitude = 3, KindPrimary = 4, KindSecondary = 5 };
  enum Option : unsigned {
    OptCn0 = 1u << 0, OptElevation = 1u << 1,
    OptGps = 1u << 2, OptGlonass = 1u << 3, OptBds = 1u << 4, OptGalileo = 1u << 5, OptWaas = 1u << 6,
    OptL1 = 1u << 7, OptL2 = 1u << 8, OptL5 = 1u << 9,
    SystemOptions = OptGps | OptGlonass | OptBds | OptGalileo | OptWaas,
  };
  static constexpr std::size_t kLiveCapacity = 300;
  static constexpr unsigned kDefaultOptions = OptCn0 | OptGps | OptL1 | OptL2 | OptL5;

  // The seven values kept as references (live) and extremes (offline).
  enum Value { North, East, Height, VelNorth, VelEast, VelDown, GroundSpeed, kValues };

  struct Data {
    std::deque<SatelliteSnapshot> primary, secondary;
    std::deque<NavigationRecord> navigation;
    std::array<std::map<std::uint8_t, int>, 4> systems;  // code -> system, per system 1..4
    std::array<double, kValues> reference{}, maximum{}, minimum{};
    double lastNorth = 0;
    bool firstSample = true;
    int rejected = 0;
    long long records = 0;  // navigation records accepted since the last clear
    double positionStep = 0.01, velocityStep = 0.005;
  };

  static CurveStore& instance();
  CurveStore() = default;

  // --- ICurveHistory (the receiver state's decoders, and the import) ---
  void addSatelliteSystem(std::uint8_t code, int system) override;
  void addSnapshot(const SatelliteSnapshot& snapshot) override;
  void addNavigationRecord(const NavigationRecord& record) override;

  void clear();
  int kind() const { return m_kind; }
  void setKind(int kind) { m_kind = kind; }
  unsigned options() const { return m_options; }
  void setOptions(unsigned options) { m_options = options; }
  bool offline() const { return m_offline; }
  // The offline switch: either way the store is emptied.
  void setOffline(bool offline);
  bool busy() const { return m_busy; }
  double progress() const { return m_progress; }
  int rejected() const;
  // "%.2f%" with " Remove:%d" when samples were rejected, as the curve dialog shows it.
  QString progressText() const;

  // Reads the store under its lock.
  void read(const std::function<void(const Data&)>& reader) const;

  // Offline import of a recorded file (navigation sentences "YBM" and satellite messages 911),
  // blocking; run it on a worker thread. Refused while another import runs.
  enum ImportResult { Imported, Busy, NoPath, Unreadable, NothingFound };
  ImportResult importFile(const QString& path);
  // Scans bytes as the import does (for the import and its tests).
  void importBytes(const std::uint8_t* data, std::size_t size);
  static QString importMessage(ImportResult result);

  // Grid step for a half range: position or velocity column of the step table.
  static double gridStep(double halfRange, bool velocity);

 private:
  static std::array<double, kValues> valuesOf(const NavigationRecord& r);

  mutable std::mutex m_lock;
  Data m_data;
  // Which (system, code) entries m_data.systems holds: 4 systems x 256 codes.
  std::array<std::atomic<std::uint64_t>, 16> m_known{};
  std::atomic<int> m_kind{KindPosition};
  std::atomic<unsigned> m_options{kDefaultOptions};
  std::atomic<bool> m_offline{false};
  std::atomic<bool> m_busy{false};
  std::atomic<double> m_progress{0};
};
