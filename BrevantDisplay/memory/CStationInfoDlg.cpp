/*
 * Builds the station-data dialog from one CZhdFile and hands the values back as a
 * FileDownloader::StationEdit through edit(), which is read after the dialog is accepted. Receiver
 * number and start and end times are plain labels. Name, segment, height and type are editable,
 * and readOnly locks only the segment and the type.
 */
#include "memory/CStationInfoDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "memory/CZhdFile.h"

CStationInfoDlg::CStationInfoDlg(const CZhdFile& file, const QString& receiverNumber, bool readOnly, QWidget* parent)
    : QDialog(parent),
      m_name(new QLineEdit(file.stationName, this)),
      m_segment(new QLineEdit(QString(QChar(file.segment)), this)),
      m_height(new QDoubleSpinBox(this)),
      m_type(new QComboBox(this)) {
  setObjectName(QStringLiteral("CStationInfoDlg"));
  setWindowTitle(tr("Edit File"));
  // The receiver keeps names of these characters only; anything else would end the name.
  m_name->setMaxLength(8);
  m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z_#$@+!^%~-]{0,8}")), this));
  m_segment->setMaxLength(1);
  // The segment must be one letter or digit, but the field can still be left empty; edit() then
  // uses '0'.
  m_segment->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]")), this));
  // Height is in metres with millimetre steps. A height from the file outside -100 to 100 is
  // clamped by the spin box when it is set.
  m_height->setRange(-100.0, 100.0);
  m_height->setDecimals(3);
  m_height->setSingleStep(0.001);
  m_height->setValue(file.antennaHeightMetres());
  m_type->addItems({tr("Static"), tr("Kinematic")});
  // Index 0 is static and 1 is kinematic; edit() relies on the same order.
  m_type->setCurrentIndex(file.kinematic ? 1 : 0);
  m_segment->setEnabled(!readOnly);
  m_type->setEnabled(!readOnly);
  auto* form = new QFormLayout(this);
  form->addRow(tr("Receiver No."), new QLabel(receiverNumber, this));
  form->addRow(tr("Start time"), new QLabel(file.startText(), this));
  form->addRow(tr("End time"), new QLabel(file.endText(), this));
  form->addRow(tr("Marker name (8 characters)"), m_name);
  form->addRow(tr("Session (1 character)"), m_segment);
  form->addRow(tr("Antenna height (m)"), m_height);
  form->addRow(tr("File type"), m_type);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

FileDownloader::StationEdit CStationInfoDlg::edit() const {
  FileDownloader::StationEdit e;
  e.name = m_name->text();
  // Takes the Latin-1 byte of the first character, which the validator limits to an ASCII letter
  // or digit.
  e.segment = m_segment->text().isEmpty() ? '0' : m_segment->text().at(0).toLatin1();
  e.kinematic = m_type->currentIndex() == 1;
  e.antennaHeightM = m_height->value();
  return e;
}
