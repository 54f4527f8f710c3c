#pragma once
// The satellite lockout dialog ("屏蔽卫星"): a box per system and per satellite, checked meaning
// tracked, showing the lock-outs the program knows; opening it sends nothing.
#include <QDialog>
#include <array>
#include <vector>

#include "configuration/SatelliteLockout.h"

class QCheckBox;

class CLockoutDlg : public QDialog {
  Q_OBJECT

 public:
  // state: the program's lock-out state (nullptr: the dialog's own, everything tracked).
  CLockoutDlg(SatelliteLockout::RawWriter writer, ReceiverLockouts* state = nullptr, QWidget* parent = nullptr);

  QCheckBox* systemBox(SatelliteLockout::System system) const { return m_systemBoxes[system]; }
  QCheckBox* satelliteBox(SatelliteLockout::System system, int n) const;
  const SatelliteLockout& lockout() const { return m_lockout; }

 private:
  void syncBoxes(SatelliteLockout::System system);

  SatelliteLockout m_lockout;
  std::array<QCheckBox*, SatelliteLockout::SystemCount> m_systemBoxes{};
  std::array<std::vector<QCheckBox*>, SatelliteLockout::SystemCount> m_boxes;
};
