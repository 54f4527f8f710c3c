#include "links/CLinkSetupDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kBaudRates[10] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr int kBytesPerSpeedStep = 64;  // 32 bytes per tick, two ticks per second at speed 1

QString rateText(int speed) { return QStringLiteral("%1 B/s").arg(speed * kBytesPerSpeedStep); }
}  // namespace

CLinkSetupDlg::CLinkSetupDlg(ILinkSetupHost* host, bool autoDetect, QWidget* parent)
    : QDialog(parent), m_host(host) {
  setObjectName(QStringLiteral("CLinkSetupDlg"));
  setWindowTitle(tr("Link Setup"));
  m_chooseFile = [this] {
    return QFileDialog::getOpenFileName(this, tr("Data File"), m_file->text());
  };

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  m_types = new QButtonGroup(this);
  auto addType = [&](int type, const QString& text, int row) {
    auto* b = new QRadioButton(text, this);
    b->setObjectName(QStringLiteral("type%1").arg(type));
    m_types->addButton(b, type);
    grid->addWidget(b, row, 0, 1, 4);
  };

  addType(0, tr("Serial Port"), 0);
  grid->addWidget(new QLabel(QStringLiteral("COM"), this), 1, 0);
  m_port = new QComboBox(this);
  m_port->setEditable(true);  // a device path may be typed (pseudo-terminals are not listed)
  m_port->setMinimumWidth(220);
  grid->addWidget(m_port, 1, 1);
  grid->addWidget(new QLabel(tr("Baud Rate"), this), 1, 2);
  m_baud = new QComboBox(this);
  for (int rate : kBaudRates) m_baud->addItem(QString::number(rate));
  grid->addWidget(m_baud, 1, 3);
  // The attached USB devices; the one chosen is the receiver the "USB" port opens.
  grid->addWidget(new QLabel(QStringLiteral("USB"), this), 2, 0);
  m_usbDevice = new QComboBox(this);
  m_usbDevice->setObjectName(QStringLiteral("usbDevice"));
  grid->addWidget(m_usbDevice, 2, 1, 1, 3);

  addType(1, tr("TCP Client"), 3);
  grid->addWidget(new QLabel(tr("Server"), this), 4, 0);
  m_server = new QLineEdit(this);
  grid->addWidget(m_server, 4, 1);
  grid->addWidget(new QLabel(tr("Port"), this), 4, 2);
  m_tcpPort = new QSpinBox(this);
  m_tcpPort->setRange(0, 65535);
  grid->addWidget(m_tcpPort, 4, 3);

  addType(3, tr("Data File"), 5);
  m_file = new QLineEdit(this);
  m_file->installEventFilter(this);
  grid->addWidget(m_file, 6, 0, 1, 4);
  m_speed = new QSlider(Qt::Horizontal, this);
  m_speed->setRange(1, 20);
  grid->addWidget(m_speed, 7, 0, 1, 3);
  m_speedText = new QLabel(rateText(20), this);
  grid->addWidget(m_speedText, 7, 3);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch();
  m_apply = new QPushButton(tr("Set"), this);
  m_ok = new QPushButton(tr("OK"), this);
  m_cancel = new QPushButton(tr("Cancel"), this);
  m_ok->setDefault(true);
  for (QPushButton* b : {m_apply, m_ok, m_cancel}) buttons->addWidget(b);
  connect(m_apply, &QPushButton::clicked, this, &CLinkSetupDlg::applyAndClose);
  connect(m_ok, &QPushButton::clicked, this, &CLinkSetupDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CLinkSetupDlg::reject);

  // Opening: the frame's values.
  const ILinkSetupHost::Choice now = m_host->current();
  m_server->setText(now.tcpHost);
  m_tcpPort->setValue(now.tcpPort);
  m_file->setText(now.replayPath);
  m_speed->setValue(std::clamp(now.replaySpeed, 1, 20));
  m_speedText->setText(rateText(m_speed->value()));
  const int type = now.connectionType == 1 || now.connectionType == 3 ? now.connectionType : 0;
  m_types->button(type)->setChecked(true);
  m_port->addItems(m_host->portTexts());
  const int at = m_port->findText(now.portText);
  if (at >= 0) m_port->setCurrentIndex(at);
  else if (!now.portText.isEmpty()) m_port->setEditText(now.portText);
  m_baud->setCurrentIndex(std::clamp(now.baudIndex, 0, 9));
  const std::vector<UsbDeviceList::Row> usb = m_host->usbDevices();
  for (const UsbDeviceList::Row& r : usb)
    m_usbDevice->addItem(r.text, QVariant((static_cast<uint>(r.id.vendor) << 16) | r.id.product));
  m_usbDevice->setCurrentIndex(UsbDeviceList::selectedRow(usb));
  connect(m_usbDevice, &QComboBox::currentIndexChanged, this, &CLinkSetupDlg::onUsbDeviceChosen);

  connect(m_types, &QButtonGroup::idClicked, this, &CLinkSetupDlg::updateEnabling);
  connect(m_port, &QComboBox::currentTextChanged, this, &CLinkSetupDlg::updateEnabling);
  connect(m_speed, &QSlider::valueChanged, this, [this](int speed) { m_speedText->setText(rateText(speed)); });
  updateEnabling();

  if (autoDetect && type == 0) {
    m_searching = true;
    updateEnabling();
    m_host->startBaudSearch([this](int index) { m_baud->setCurrentIndex(std::clamp(index, 0, 9)); },
                            [this](bool found) { onSearchFinished(found); });
  }
}

CLinkSetupDlg::~CLinkSetupDlg() {
  if (m_searching) m_host->stopBaudSearch();
}

QRadioButton* CLinkSetupDlg::typeButton(int type) const {
  return qobject_cast<QRadioButton*>(m_types->button(type));
}

int CLinkSetupDlg::connectionType() const { return std::max(m_types->checkedId(), 0); }

ILinkSetupHost::Choice CLinkSetupDlg::choice() const {
  ILinkSetupHost::Choice c;
  c.connectionType = connectionType();
  c.portText = m_port->currentText().trimmed();
  c.baudIndex = m_baud->currentIndex();
  c.tcpHost = m_server->text().trimmed();
  c.tcpPort = static_cast<quint16>(m_tcpPort->value());
  c.replayPath = m_file->text();
  c.replaySpeed = m_speed->value();
  return c;
}

void CLinkSetupDlg::updateEnabling() {
  const int type = connectionType();
  const bool usb = m_port->currentText().trimmed() == QStringLiteral("USB");
  m_port->setEnabled(type == 0);
  m_usbDevice->setEnabled(type == 0 && m_usbDevice->count() > 0);
  m_baud->setEnabled(type == 0 && !usb);
  m_server->setEnabled(type == 1);
  m_tcpPort->setEnabled(type == 1);
  m_file->setEnabled(type == 3);
  m_speed->setEnabled(type == 3);
  m_apply->setEnabled(!m_searching);
  m_ok->setEnabled(!m_searching);
}

void CLinkSetupDlg::onSearchFinished(bool found) {
  m_searching = false;
  updateEnabling();
  if (found) accept();
}

void CLinkSetupDlg::onUsbDeviceChosen() {
  m_usbPicked = true;
  // A listed device is attached: choosing it offers "USB" in the port list at once.
  if (m_usbDevice->currentIndex() >= 0 && m_port->findText(QStringLiteral("USB")) < 0) m_port->insertItem(0, QStringLiteral("USB"));
}

void CLinkSetupDlg::storeUsbChoice() {
  // Stored when the user chose a device, or opens the USB port with the one selected.
  if (connectionType() != 0 || m_usbDevice->currentIndex() < 0) return;
  if (!m_usbPicked && m_port->currentText().trimmed() != QStringLiteral("USB")) return;
  const uint key = m_usbDevice->currentData().toUInt();
  m_host->chooseUsbDevice({static_cast<std::uint16_t>(key >> 16), static_cast<std::uint16_t>(key & 0xFFFF)});
}

void CLinkSetupDlg::applyAndClose() {
  storeUsbChoice();
  m_host->apply(choice());
  done(QDialog::Accepted);
}

void CLinkSetupDlg::accept() {
  storeUsbChoice();
  m_host->apply(choice());
  if (!m_host->isConnected()) m_host->connectFromSetup();
  // A TCP link reports its result later; the dialog stays open until it is connected.
  if (m_host->isConnected()) QDialog::accept();
}

void CLinkSetupDlg::reject() {
  if (m_searching) {
    m_host->stopBaudSearch();
    m_searching = false;
  }
  m_host->closeLinks();
  QDialog::reject();
}

bool CLinkSetupDlg::eventFilter(QObject* watched, QEvent* event) {
  // Focusing the file field opens the chooser (once per focus, not again when the chooser returns).
  if (watched == m_file && event->type() == QEvent::FocusIn && !m_choosing && m_file->isEnabled()) {
    m_choosing = true;
    QTimer::singleShot(0, this, [this] {
      const QString path = m_chooseFile ? m_chooseFile() : QString();
      if (!path.isEmpty()) m_file->setText(path);
      m_speed->setFocus();
      m_choosing = false;
    });
  }
  return QDialog::eventFilter(watched, event);
}
