#pragma once
// The receiver state: position, velocity, time, satellites, heading, source list. Every completed
// message is offered to Decode; nine message kinds update the state, each overwriting only the
// fields it carries. The monitoring views only read it.
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>

#include "CMyObject.h"
#include "TrackStateRecords.h"
#include "configuration/Q15ModemSettings.h"

class CLogObject;
class IAttitudeSmoother;
class ICurveHistory;

// Told when a new source list (mount points) has arrived; the modem settings dialog registers.
class ISourceListListener {
 public:
  virtual ~ISourceListListener() = default;
  virtual void onSourceListChanged() = 0;
};

class CTrackManager : public CMyObject {
 public:
  // Message identifiers that update the state.
  enum MessageId : std::uint16_t {
    IdBestPos = 42,
    IdBestVel = 99,
    IdTime = 101,
    IdSatMsg = 911,
    IdHeading = 971,
    IdGga = 218,
    IdNav = 238,
    IdTra = 207,
    IdYbm = 87,
  };

  CTrackManager();
  ~CTrackManager() override;

  // Decodes a completed message into the state; returns its identifier in any case (0 without one).
  std::uint16_t Decode(CLogObject* message);
  // After the views saw a binary message: VERSIONB (37) sets the version text, SOURCELIST (318)
  // the mount points (then the source-list listener is told).
  void takeReceiverTexts(const CLogObject& message);

  // --- Read access for the views ---
  const PositionSolution& position() const { return m_position; }
  const VelocitySolution& velocity() const { return m_velocity; }
  const GpsTime& gpsTime() const { return m_gpsTime; }
  const UtcDateTime& utc() const { return m_utc; }
  const SystemTimeOffsets& systemOffsets() const { return m_offsets; }
  const SatelliteSet& primarySatellites() const { return m_primary; }
  const SatelliteSet& secondarySatellites() const { return m_secondary; }
  const SatelliteSet& satellites(bool secondary) const { return secondary ? m_secondary : m_primary; }
  // Signal mask and the four uninterpreted header bytes of the last satellite message.
  std::uint8_t signalMask() const { return m_signalMask; }
  const std::array<std::uint8_t, 4>& satelliteHeaderBytes() const { return m_satelliteHeader; }
  const SatelliteSnapshot& snapshot() const { return m_snapshot; }
  const HeadingSolution& heading() const { return m_heading; }
  const SecondHeading& secondHeading() const { return m_secondHeading; }
  const NavigationRecord& navigationRecord() const { return m_navigation; }

  // The attitude smoothing step clears both fixed flags after it has run.
  void clearFixedFlags() {
    m_heading.fixed = false;
    m_secondHeading.fixed = false;
  }

  // Hand-over partners (not owned; may be null).
  void setCurveHistory(ICurveHistory* history) { m_curveHistory = history; }
  ICurveHistory* curveHistory() const { return m_curveHistory; }
  void setAttitudeSmoother(IAttitudeSmoother* smoother) { m_smoother = smoother; }
  IAttitudeSmoother* attitudeSmoother() const { return m_smoother; }

  // Label of a satellite code: "G05", "R03", "C12", "E24", codes 33..37 "G35", others "S120".
  static QString satelliteLabel(std::uint8_t code);

  // Receiver version text "B:%5s S:%5s", set by the message manager from VERSIONB.
  const QString& versionText() const { return m_versionText; }
  void setVersionText(const QString& text) { m_versionText = text; }
  // Mount points from SOURCELIST ("STR;" records), filled by the message manager.
  QStringList& sourceList() { return m_sourceList; }
  const QStringList& sourceList() const { return m_sourceList; }
  ISourceListListener* sourceListListener() const { return m_sourceListListener; }
  void setSourceListListener(ISourceListListener* listener) { m_sourceListListener = listener; }
  // The modem and output settings of the Q15 dialog, kept while the program runs.
  Q15ModemSettings& modemSettings() { return m_modemSettings; }

 private:
  void takeVersion(const CLogObject& message);
  void takeSourceList(const CLogObject& message);
  void decodeBestPos(const std::uint8_t* bytes, std::size_t length);
  void decodeBestVel(const std::uint8_t* bytes, std::size_t length);
  void decodeTime(const std::uint8_t* bytes, std::size_t length);
  void decodeSatMsg(const std::uint8_t* bytes, std::size_t length);
  void decodeHeading(const std::uint8_t* bytes, std::size_t length);
  void decodeGga(const std::uint8_t* bytes, std::size_t length);
  void decodeNav(const std::uint8_t* bytes, std::size_t length);
  void decodeTra(const std::uint8_t* bytes, std::size_t length);
  void decodeYbm(const std::uint8_t* bytes, std::size_t length);
  void runSmoothing();

  PositionSolution m_position;
  VelocitySolution m_velocity;
  GpsTime m_gpsTime;
  UtcDateTime m_utc;
  SystemTimeOffsets m_offsets;
  SatelliteSet m_primary;
  SatelliteSet m_secondary;
  std::uint8_t m_signalMask = 0;
  std::array<std::uint8_t, 4> m_satelliteHeader{};
  SatelliteSnapshot m_snapshot;
  HeadingSolution m_heading;
  SecondHeading m_secondHeading;
  NavigationRecord m_navigation;
  ICurveHistory* m_curveHistory = nullptr;
  IAttitudeSmoother* m_smoother = nullptr;
  QString m_versionText;
  QStringList m_sourceList;
  ISourceListListener* m_sourceListListener = nullptr;
  Q15ModemSettings m_modemSettings;
};
