#include "rinex/CRinexSettingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "rinex/XRinex.h"

CRinexSettingDlg::CRinexSettingDlg(XRinex& settings, int gpsWeek, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_version(new QComboBox(this)),
      m_marker(new QComboBox(this)),
      m_rate(new QComboBox(this)),
      m_week(new QSpinBox(this)),
      m_smooth(new QCheckBox(tr("Pseudorange smoothing epochs"), this)),
      m_epochs(new QSpinBox(this)),
      m_allSignals(new QCheckBox(tr("Declare every signal of the receiver family"), this)),
      m_longNames(new QCheckBox(tr("Long file names"), this)),
      m_markerNumber(new QLineEdit(this)),
      m_country(new QLineEdit(this)),
      m_gzip(new QCheckBox(tr("Compress with gzip (.gz)"), this)) {
  setObjectName(QStringLiteral("CRinexSettingDlg"));
  setWindowTitle(tr("RINEX Conversion Settings"));
  for (int v = 0; v < XRinex::kVersionCount; ++v) m_version->addItem(XRinex::versionText(v));
  m_marker->addItems({tr("4 characters of the file name"), tr("Whole file name"),
                      tr("NAME+DAY(3 char)+SESSION(1 char)")});
  m_rate->addItems({tr("Auto"), tr("1 second"), tr("5 seconds"), tr("10 seconds"), tr("15 seconds"), tr("30 seconds"), tr("60 seconds")});
  m_week->setRange(0, 3096);
  m_week->setValue(gpsWeek);
  m_epochs->setRange(0, 100000);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("RINEX"), m_version);
  form->addRow(tr("Marker name"), m_marker);
  form->addRow(tr("Sample rate"), m_rate);
  auto* advanced = new QGroupBox(tr("Advanced"), this);
  auto* adv = new QFormLayout(advanced);
  adv->addRow(tr("GPS week"), m_week);
  adv->addRow(m_smooth, m_epochs);
  adv->addRow(m_allSignals);
  // The long names' station field: marker name, marker and receiver number (two digits), country.
  m_markerNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{2}")), this));
  m_country->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{3}")), this));
  adv->addRow(m_longNames);
  adv->addRow(tr("Marker and receiver number"), m_markerNumber);
  adv->addRow(tr("Country code"), m_country);
  adv->addRow(m_gzip);

  auto* signalBox = new QGroupBox(tr("Output Observables"), this);
  auto* grid = new QGridLayout(signalBox);
  for (int c = 0; c < RinexSignalGrid::kColumns; ++c) {
    m_columnBoxes[c] = new QCheckBox(tr(RinexSignalGrid::columnLabel(c)), signalBox);
    grid->addWidget(m_columnBoxes[c], 0, c + 2);
    connect(m_columnBoxes[c], &QCheckBox::clicked, this, [this, c] {
      m_grid.toggleColumn(c);
      show();
    });
  }
  int lastSystem = -1;
  for (int r = 0; r < RinexSignalGrid::kRows; ++r) {
    const auto& info = RinexSignalGrid::rows()[static_cast<std::size_t>(r)];
    if (info.system != lastSystem) {
      lastSystem = info.system;
      auto* sys = new QCheckBox(QString::fromLatin1(RinexSignalGrid::systemLabel(info.system)), signalBox);
      m_systemBoxes[info.system] = sys;
      grid->addWidget(sys, r + 1, 0);
      const auto s = info.system;
      connect(sys, &QCheckBox::clicked, this, [this, s] {
        m_grid.toggleSystem(s);
        show();
      });
    }
    grid->addWidget(new QLabel(QString::fromLatin1(info.label), signalBox), r + 1, 1);
    for (int c = 0; c < RinexSignalGrid::kColumns; ++c) {
      auto* b = new QCheckBox(signalBox);
      m_boxes[r][c] = b;
      // Only the first box of a row is clicked: it switches the whole row.
      b->setEnabled(c == 0);
      grid->addWidget(b, r + 1, c + 2);
      if (c == 0)
        connect(b, &QCheckBox::clicked, this, [this, r] {
          m_grid.toggleRow(r);
          show();
        });
    }
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    store();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(advanced);
  layout->addWidget(signalBox);
  layout->addWidget(buttons);

  // Load.
  const int version = m_settings.rinexVersion();
  m_version->setCurrentIndex(version >= 0 && version < XRinex::kVersionCount ? version : 0);
  const int method = m_settings.markerNameMethod();
  m_marker->setCurrentIndex(method >= 0 && method <= 2 ? method : 0);
  const int rate = m_settings.rinexSampleRate();
  m_rate->setCurrentIndex(rate >= 0 && rate <= 6 ? rate : 0);
  m_smooth->setChecked(static_cast<std::int32_t>(m_settings.rinexSmoothRangeObs()) < 0);
  m_epochs->setValue(m_settings.rinexSmoothEpochNum());
  m_grid.load(m_settings.rinexCheckOutObs());
  m_allSignals->setChecked(m_settings.rinexAllSignals());
  m_longNames->setChecked(m_settings.rinexLongNames());
  m_markerNumber->setText(m_settings.rinexMarkerNumber());
  m_country->setText(m_settings.rinexCountryCode());
  m_gzip->setChecked(m_settings.rinexGzip());
  show();
}

void CRinexSettingDlg::show() {
  for (int r = 0; r < RinexSignalGrid::kRows; ++r)
    for (int c = 0; c < RinexSignalGrid::kColumns; ++c) {
      const QSignalBlocker quiet(m_boxes[r][c]);
      m_boxes[r][c]->setChecked(m_grid.box(r, c));
    }
  for (int c = 0; c < RinexSignalGrid::kColumns; ++c) {
    const QSignalBlocker quiet(m_columnBoxes[c]);
    m_columnBoxes[c]->setChecked(m_grid.columnUsed(c));
  }
  for (int s = 0; s < 4; ++s) {
    const QSignalBlocker quiet(m_systemBoxes[s]);
    m_systemBoxes[s]->setChecked(m_grid.systemUsed(static_cast<RinexSignalGrid::System>(s)));
  }
}

int CRinexSettingDlg::gpsWeek() const { return m_week->value(); }

void CRinexSettingDlg::store() {
  m_settings.setRinexVersion(m_version->currentIndex());
  m_settings.setMarkerNameMethod(m_marker->currentIndex());
  m_settings.setRinexCheckOutObs(m_grid.mask());
  m_settings.setRinexSmoothRangeObs(m_smooth->isChecked() ? 0x80000000u : 0u);
  m_settings.setRinexSmoothEpochNum(m_epochs->value());
  m_settings.setRinexSampleRate(m_rate->currentIndex());
  m_settings.setRinexAllSignals(m_allSignals->isChecked());
  m_settings.setRinexLongNames(m_longNames->isChecked());
  if (m_markerNumber->hasAcceptableInput()) m_settings.setRinexMarkerNumber(m_markerNumber->text());
  if (m_country->hasAcceptableInput()) m_settings.setRinexCountryCode(m_country->text().toUpper());
  m_settings.setRinexGzip(m_gzip->isChecked());
}
