/*
 * Output message dialog: one OutputRowsWidget over the builder's output rows, placed in a scroll
 * area so rows beyond the window height can be reached, with OK and Cancel. choices() copies the
 * widget's per-row rates into OutputChoices.
 */
#include "CWorkmodeSelectLogDlg.h"

#include <QDialogButtonBox>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/OutputRowsWidget.h"

CWorkmodeSelectLogDlg::CWorkmodeSelectLogDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Select Output Messages"));
  m_rows = new OutputRowsWidget(WorkmodeCommandBuilder::outputRows(),
                                {{0, tr("Corrections: CMR")}, {2, QStringLiteral("RTCM2.3")},
                                 {4, QStringLiteral("RTCM3")}, {9, QStringLiteral("RTD")},
                                 {12, tr("Positions: NMEA")}, {23, tr("Other")}});
  auto* scroll = new QScrollArea;
  scroll->setWidget(m_rows);
  // Resizable lets the rows widget stretch to the scroll area's width instead of keeping its size
  // hint.
  scroll->setWidgetResizable(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll);
  layout->addWidget(buttons);
  resize(420, 600);
}

WorkmodeCommandBuilder::OutputChoices CWorkmodeSelectLogDlg::choices() const {
  WorkmodeCommandBuilder::OutputChoices c;
  const std::vector<int> rates = m_rows->rates();
  // Copies the smaller of the two counts; rows the widget does not supply keep OutputChoices'
  // default values.
  for (std::size_t r = 0; r < rates.size() && r < c.rows.size(); ++r) c.rows[r] = rates[r];
  return c;
}
