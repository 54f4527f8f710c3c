#include "gui/CRDXC3Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "RDX3/RDX3Codec.h"
#include "platform/IPrompt.h"

namespace {
const int kSerialBauds[] = {4800, 9600, 19200, 38400, 57600, 115200};
const int kAirBauds[] = {9600, 19200};
const double kPowers[] = {2, 5, 10, 15, 20, 30};

template <typename T, std::size_t N>
int indexOf(const T (&table)[N], T value) {
  for (std::size_t i = 0; i < N; ++i)
    if (table[i] == value) return static_cast<int>(i);
  return -1;
}
}  // namespace

CRDXC3Dialog::CRDXC3Dialog(RDX3Mgr* mgr, IPrompt* prompt, std::function<void(RDX3Mgr*)> attach, QWidget* parent)
    : QDialog(parent), m_mgr(mgr), m_prompt(prompt), m_attach(std::move(attach)) {
  setWindowTitle(tr("RDX3/5 Radio Settings"));
  auto combo = [this](const QStringList& items) {
    auto* c = new QComboBox(this);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
  };
  m_protocol = combo({"MAC", "TT450S", "Transparent", "South"});
  m_channel = combo({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  m_serialBaud = combo({"4800", "9600", "19200", "38400", "57600", "115200"});
  m_airBaud = combo({"9600", "19200"});
  m_power = combo({"2", "5", "10", "15", "20", "30"});
  m_relay = new QCheckBox(this);
  auto readOnly = [this] {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    return e;
  };
  m_serialNumber = readOnly();
  m_partNumber = readOnly();
  m_hardware = readOnly();
  m_firmware = readOnly();

  auto* params = new QGroupBox(tr("Radio Parameters"), this);
  auto* pg = new QGridLayout(params);
  const std::pair<const char*, QWidget*> rows[] = {
      {QT_TR_NOOP("Protocol:"), m_protocol},   {QT_TR_NOOP("Channel:"), m_channel},  {QT_TR_NOOP("Serial baud rate:"), m_serialBaud},
      {QT_TR_NOOP("Air baud rate:"), m_airBaud}, {QT_TR_NOOP("Power (W):"), m_power},      {QT_TR_NOOP("Relay:"), m_relay},
      {QT_TR_NOOP("Serial number:"), m_serialNumber}, {QT_TR_NOOP("Part number:"), m_partNumber}, {QT_TR_NOOP("Hardware version:"), m_hardware},
      {QT_TR_NOOP("Firmware version:"), m_firmware}};
  int row = 0;
  for (const auto& [label, widget] : rows) {
    pg->addWidget(new QLabel(tr(label), this), row / 2, (row % 2) * 2);
    pg->addWidget(widget, row / 2, (row % 2) * 2 + 1);
    ++row;
  }
  auto* channels = new QGroupBox(tr("Channel"), this);
  auto* transmit = new QGroupBox(tr("Transmit Frequency (MHz)"), this);
  auto* receive = new QGroupBox(tr("Receive Frequency (MHz)"), this);
  auto* cg = new QVBoxLayout(channels);
  auto* tg = new QVBoxLayout(transmit);
  auto* rg = new QVBoxLayout(receive);
  for (int ch = 0; ch < 10; ++ch) {
    cg->addWidget(new QLabel(QString::number(ch), this));
    m_transmit.append(new QLineEdit(this));
    m_receive.append(new QLineEdit(this));
    tg->addWidget(m_transmit.last());
    rg->addWidget(m_receive.last());
  }
  auto* freq = new QHBoxLayout;
  freq->addWidget(channels);
  freq->addWidget(transmit);
  freq->addWidget(receive);
  m_readButton = new QPushButton(tr("Read"), this);
  m_setButton = new QPushButton(tr("Set"), this);
  m_defaultButton = new QPushButton(tr("Defaults"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_readButton);
  buttons->addWidget(m_setButton);
  buttons->addWidget(m_defaultButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(params);
  layout->addLayout(freq);
  layout->addLayout(buttons);
  enableSettings(false);
  connect(m_readButton, &QPushButton::clicked, this, &CRDXC3Dialog::read);
  connect(m_setButton, &QPushButton::clicked, this, &CRDXC3Dialog::set);
  connect(m_defaultButton, &QPushButton::clicked, this, &CRDXC3Dialog::fillDefaults);

  m_mgr->setEnabled(true);
  if (m_attach) m_attach(m_mgr);
}

CRDXC3Dialog::~CRDXC3Dialog() {
  if (m_attach) m_attach(nullptr);
  m_mgr->setEnabled(false);
}

void CRDXC3Dialog::enableSettings(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_protocol, m_channel, m_serialBaud, m_airBaud, m_power,
                                                     m_setButton, m_defaultButton})
    w->setEnabled(enabled);
}

void CRDXC3Dialog::read() {
  if (m_mgr->startRead() != 0) return;
  if (m_waitMs > 0) QTimer::singleShot(m_waitMs, this, &CRDXC3Dialog::finishRead);
}

void CRDXC3Dialog::finishRead() {
  const RDX3Mgr::ReadResult r = m_mgr->finishRead();
  if (r.code != 1) return;  // a failed read shows nothing
  m_version = r.version;
  enableSettings(true);
  m_protocol->setCurrentIndex(r.settings.protocol >= 1 && r.settings.protocol <= 4 ? r.settings.protocol - 1 : -1);
  m_channel->setCurrentIndex(r.settings.channel);
  m_serialBaud->setCurrentIndex(indexOf(kSerialBauds, r.settings.serialBaud));
  m_airBaud->setCurrentIndex(indexOf(kAirBauds, r.settings.airBaud));
  m_power->setCurrentIndex(indexOf(kPowers, r.settings.powerW));
  m_relay->setChecked(r.settings.relay == 1);
  for (int ch = 0; ch < 10; ++ch) {
    const auto text = [&](std::size_t i) {
      return i < r.frequencies.size() ? QString::asprintf("%0.4f", static_cast<double>(r.frequencies[i]) / 10000.0)
                                      : QString();
    };
    m_transmit[ch]->setText(text(static_cast<std::size_t>(ch)));
    if (r.version == 2) m_receive[ch]->setText(text(static_cast<std::size_t>(ch) + 10));
  }
  m_serialNumber->setText(r.identification.serialNumber);
  m_partNumber->setText(r.identification.partNumber);
  m_hardware->setText(r.identification.hardwareVersion);
  m_firmware->setText(r.identification.firmwareVersion);
  // Only the dual-frequency variant has receive frequencies and the relay.
  const bool dual = r.identification.partNumber.trimmed() == QLatin1String(RDX3Codec::kDualFrequencyPartNumber);
  if (!dual) m_relay->setChecked(false);
  m_relay->setEnabled(dual);
  for (QLineEdit* e : m_receive) e->setEnabled(dual);
  if (m_prompt) m_prompt->ask(tr("Radio information read."), IPrompt::Ok);
}

void CRDXC3Dialog::set() {
  RDX3Settings s;
  s.mode = 0;
  s.protocol = m_protocol->currentIndex() + 1;
  s.channel = m_channel->currentIndex();
  s.powerW = m_power->currentIndex() >= 0 ? kPowers[m_power->currentIndex()] : 0;
  s.serialBaud = m_serialBaud->currentIndex() >= 0 ? kSerialBauds[m_serialBaud->currentIndex()] : 0;
  s.airBaud = m_airBaud->currentIndex() >= 0 ? kAirBauds[m_airBaud->currentIndex()] : 0;
  s.relay = m_relay->isChecked() ? 1 : 0;
  std::vector<std::int64_t> values;
  bool valid = s.protocol >= 1 && s.protocol <= 4 && s.channel >= 0 && s.channel <= 9 && s.powerW > 0 &&
               s.serialBaud > 0 && s.airBaud > 0;
  for (int ch = 0; ch < 10; ++ch) {
    values.push_back(RDX3Codec::frequencyFromMHz(m_transmit[ch]->text()));
    valid = valid && RDX3Codec::frequencyAllowed(values.back());
  }
  if (m_version == 2) {
    for (int ch = 0; ch < 10; ++ch) {
      const std::int64_t v = RDX3Codec::frequencyFromMHz(m_receive[ch]->text());
      values.push_back(v < 0 ? 0 : v);
      if (m_relay->isChecked()) valid = valid && RDX3Codec::frequencyAllowed(v);
    }
  }
  if (!valid) {
    if (m_prompt) m_prompt->ask(tr("Invalid parameters"), IPrompt::Ok);
    return;
  }
  if (m_mgr->startWrite(s, values, m_version) != 0) return;
  if (m_waitMs > 0) QTimer::singleShot(m_waitMs, this, &CRDXC3Dialog::finishSet);
}

void CRDXC3Dialog::finishSet() {
  if (m_mgr->finishWrite() == 1 && m_prompt) m_prompt->ask(tr("Radio set."), IPrompt::Ok);
}

void CRDXC3Dialog::fillDefaults() {
  for (int ch = 0; ch < 10; ++ch) {
    const QString text = QString::asprintf("%0.4f", 454.05 + ch);
    m_transmit[ch]->setText(text);
    m_receive[ch]->setText(text);
  }
}
