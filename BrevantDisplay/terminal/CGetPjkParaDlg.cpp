/*
 * Modal dialog that edits a PjkParameters value. Six spin boxes are filled from the initial value
 * in the constructor and read back, in the same field order, by value(). There is only an OK
 * button, so the caller tells acceptance from closing by the exec() result.
 */
#include "CGetPjkParaDlg.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {
// Range and decimals are set before the value because setValue clamps to the current range and
// rounds to the current decimals. With the defaults (0 to 99.99, 2 decimals), an initial 6378137
// would clamp to 99.99.
QDoubleSpinBox* number(double value, double lo, double hi, int decimals) {
  auto* s = new QDoubleSpinBox;
  s->setRange(lo, hi);
  s->setDecimals(decimals);
  s->setValue(value);
  return s;
}
}  // namespace

CGetPjkParaDlg::CGetPjkParaDlg(const PjkParameters& v, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Set PJK Parameters"));
  m_a = number(v.a, 0, 1e8, 3);
  m_f = number(v.inverseF, 0, 1e6, 9);
  m_b0 = number(v.b0, -90, 90, 9);
  m_l0 = number(v.l0, -180, 180, 9);
  m_n0 = number(v.n0, -1e8, 1e8, 3);
  m_e0 = number(v.e0, -1e8, 1e8, 3);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("A (m)"), m_a);
  form->addRow(QStringLiteral("1 / F"), m_f);
  form->addRow(QStringLiteral("B0 (°)"), m_b0);
  form->addRow(QStringLiteral("L0 (°)"), m_l0);
  form->addRow(QStringLiteral("N0 (m)"), m_n0);
  form->addRow(QStringLiteral("E0 (m)"), m_e0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

PjkParameters CGetPjkParaDlg::value() const {
  // The brace order follows the fields read in the constructor: a, inverseF, b0, l0, n0, e0.
  return {m_a->value(), m_f->value(), m_b0->value(), m_l0->value(), m_n0->value(), m_e0->value()};
}
