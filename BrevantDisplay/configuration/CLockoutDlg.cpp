#include "configuration/CLockoutDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CLockoutDlg::CLockoutDlg(SatelliteLockout::RawWriter writer, ReceiverLockouts* state, QWidget* parent)
    : QDialog(parent), m_lockout(std::move(writer), state) {
  setWindowTitle(tr("Lock Out Satellites"));
  auto* layout = new QVBoxLayout(this);
  for (int s = 0; s < SatelliteLockout::SystemCount; ++s) {
    const auto system = static_cast<SatelliteLockout::System>(s);
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    auto* all = new QCheckBox(SatelliteLockout::systemLabel(system), group);
    m_systemBoxes[s] = all;
    grid->addWidget(all, 0, 0, 1, 2);
    const int count = SatelliteLockout::satelliteCount(system);
    for (int n = 1; n <= count; ++n) {
      auto* box = new QCheckBox(SatelliteLockout::satelliteLabel(system, n), group);
      m_boxes[s].push_back(box);
      grid->addWidget(box, 1 + (n - 1) / 8, (n - 1) % 8);
      connect(box, &QCheckBox::toggled, this, [this, system, n](bool on) { m_lockout.setSatelliteTracked(system, n, on); });
    }
    connect(all, &QCheckBox::toggled, this, [this, system](bool on) {
      m_lockout.setSystemTracked(system, on);
      syncBoxes(system);
    });
    layout->addWidget(group);
  }
  auto* exit = new QPushButton(tr("Exit"), this);
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(exit, 0, Qt::AlignRight);
  // The boxes start from the known state; the receiver is left as it is.
  for (int s = 0; s < SatelliteLockout::SystemCount; ++s) syncBoxes(static_cast<SatelliteLockout::System>(s));
}

QCheckBox* CLockoutDlg::satelliteBox(SatelliteLockout::System system, int n) const {
  if (system < 0 || system >= SatelliteLockout::SystemCount || n < 1 || n > static_cast<int>(m_boxes[system].size()))
    return nullptr;
  return m_boxes[system][static_cast<std::size_t>(n - 1)];
}

void CLockoutDlg::syncBoxes(SatelliteLockout::System system) {
  // The boxes follow the state without sending anything further.
  {
    const QSignalBlocker block(m_systemBoxes[system]);
    m_systemBoxes[system]->setChecked(m_lockout.systemTracked(system));
  }
  for (int n = 1; n <= static_cast<int>(m_boxes[system].size()); ++n) {
    const QSignalBlocker block(m_boxes[system][static_cast<std::size_t>(n - 1)]);
    m_boxes[system][static_cast<std::size_t>(n - 1)]->setChecked(m_lockout.satelliteTracked(system, n));
  }
}
