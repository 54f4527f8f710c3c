/*
 * Modal dialog for a fixed position given as latitude, longitude and height. The constructor fills
 * the boxes from the initial value. "Get Position" calls the supplied fetch function and, when it
 * returns a position, overwrites all three boxes through setValue. value() reads the boxes back
 * for the caller.
 */
#include "CGetPositionDlg.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Range and decimals go in before any value is set, so setValue later clamps to these bounds
// instead of the spin box defaults.
QDoubleSpinBox* number(double lo, double hi, int decimals) {
  auto* s = new QDoubleSpinBox;
  s->setRange(lo, hi);  // OK keeps the values in range: the boxes refuse anything else
  s->setDecimals(decimals);
  return s;
}
}  // namespace

CGetPositionDlg::CGetPositionDlg(const GeoPosition& initial, std::function<std::optional<GeoPosition>()> fetch,
                                 QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Set Fixed Position"));
  m_lat = number(-90, 90, 9);
  m_lon = number(-180, 180, 9);
  m_height = number(-50000, 500000, 3);
  setValue(initial);
  m_fetch = new QPushButton(tr("Get Position"));
  connect(m_fetch, &QPushButton::clicked, this, [this, fetch] {
    // An empty std::function makes the button do nothing.
    if (!fetch) return;
    // A fetch that returns no position leaves the entered values as they are.
    if (const auto p = fetch()) setValue(*p);
  });
  auto* form = new QFormLayout;
  form->addRow(tr("Latitude (°)"), m_lat);
  form->addRow(tr("Longitude (°)"), m_lon);
  form->addRow(tr("Height (m)"), m_height);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  // ActionRole keeps this button from closing the dialog, unlike OK.
  buttons->addButton(m_fetch, QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

GeoPosition CGetPositionDlg::value() const { return {m_lat->value(), m_lon->value(), m_height->value()}; }

void CGetPositionDlg::setValue(const GeoPosition& p) {
  m_lat->setValue(p.latitude);
  m_lon->setValue(p.longitude);
  m_height->setValue(p.height);
}
