#include "links/CSerialPort.h"

#include <QPointer>
#include <algorithm>
#include <array>

#include "platform/IClock.h"
#include "platform/IPrompt.h"

CSerialPort::CSerialPort(IClock* clock, IPrompt* prompt, QObject* parent)
    : QObject(parent), m_clock(clock ? clock : &SystemClock::instance()), m_prompt(prompt) {
  connect(&m_port, &QSerialPort::readyRead, this, &CSerialPort::onReadyRead);
  connect(&m_port, &QSerialPort::errorOccurred, this, &CSerialPort::onError);
}

CSerialPort::~CSerialPort() {
  m_lost = nullptr;  // destruction is not a lost link
  close();
}

QString CSerialPort::comPortName(int comNumber) { return QStringLiteral("COM%1").arg(comNumber); }

QString CSerialPort::errorBoxText(const QString& call, const QString& systemText, const QString& port) {
  return tr("Warning: %1 failed with this error:\n%2\nPort: %3\n").arg(call, systemText, port);
}

bool CSerialPort::open(const QString& portName, qint32 baud, char parity, int dataBits, int stopBits) {
  close();
  m_name = portName;
  m_port.setPortName(portName);
  // Opened with the defaults every device takes; the requested settings follow one by one so a
  // refused one is reported by name and leaves the port usable.
  if (!m_port.open(QIODevice::ReadWrite)) return false;

  QSerialPort::Parity p = QSerialPort::NoParity;
  switch (parity) {
    case 'E': case 'e': p = QSerialPort::EvenParity; break;
    case 'O': case 'o': p = QSerialPort::OddParity; break;
    case 'M': case 'm': p = QSerialPort::MarkParity; break;
    case 'S': case 's': p = QSerialPort::SpaceParity; break;
    default: break;
  }
  const bool ok = m_port.setBaudRate(baud) &&
                  m_port.setDataBits(static_cast<QSerialPort::DataBits>(std::clamp(dataBits, 5, 8))) &&
                  m_port.setParity(p) &&
                  m_port.setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                  m_port.setFlowControl(QSerialPort::NoFlowControl);
  if (!ok) showError(QStringLiteral("SetCommState()"));
  // RTS on where the device has the line; a pseudo-terminal or an adapter without it is fine.
  m_port.setRequestToSend(true);
  m_port.clearError();
  purge();
  return true;
}

bool CSerialPort::start() {
  if (!isOpen()) return false;
  m_started = true;
  // Bytes that arrived between open and start are delivered now.
  if (m_port.bytesAvailable() > 0) onReadyRead();
  return true;
}

bool CSerialPort::isOpen() const { return m_port.isOpen(); }

void CSerialPort::close() {
  m_started = false;
  if (!m_port.isOpen()) return;
  // What was queued just before (a last command) still leaves, as far as the driver takes it now.
  if (m_port.error() == QSerialPort::NoError) m_port.flush();
  m_port.close();
}

bool CSerialPort::write(const std::uint8_t* data, std::size_t length) {
  if (!isOpen()) return false;
  if (length == 0) return true;
  if (!data) return false;
  const qint64 n = m_port.write(reinterpret_cast<const char*>(data), static_cast<qint64>(length));
  return n == static_cast<qint64>(length);
}

bool CSerialPort::setBaud(qint32 rate) {
  if (!isOpen()) return false;
  if (m_port.setBaudRate(rate)) return true;
  showError(QStringLiteral("SetCommState()"));
  return false;
}

qint32 CSerialPort::baud() const { return m_port.baudRate(); }

void CSerialPort::sendBreakSequence() {
  if (!isOpen()) return;
  m_port.setBreakEnabled(true);
  m_clock->sleepMs(250);
  m_port.setBreakEnabled(false);
  m_clock->sleepMs(1500);
  m_port.setBreakEnabled(true);
  m_clock->sleepMs(250);
  m_port.setBreakEnabled(false);
  m_clock->sleepMs(300);
}

void CSerialPort::purge() {
  if (!isOpen()) return;
  m_port.clear(QSerialPort::AllDirections);
  m_port.clearError();
}

void CSerialPort::deliverWaiting() {
  if (!m_started || !isOpen()) return;
  QPointer<CSerialPort> self(this);
  m_port.waitForReadyRead(0);  // takes what the driver holds into the port's buffer
  if (self) onReadyRead();
}

void CSerialPort::onReadyRead() {
  if (!m_started || m_reading) return;
  m_reading = true;
  QPointer<CSerialPort> self(this);
  std::array<std::uint8_t, CMyPort::kRingSize> block;
  while (m_port.isOpen()) {
    const qint64 waiting = m_port.bytesAvailable();
    if (waiting <= 0) break;
    const auto room = static_cast<qint64>(freeSpace());
    if (room == 0) {
      notifyArrival();  // the owner drains, making room
      if (!self) return;
      if (freeSpace() == 0) break;
      continue;
    }
    const qint64 n = m_port.read(reinterpret_cast<char*>(block.data()), std::min(waiting, room));
    if (n <= 0) break;
    append(block.data(), static_cast<std::size_t>(n));
    notifyArrival();
    if (!self) return;  // the owner closed and deleted the port while handling the block
  }
  m_reading = false;
}

void CSerialPort::onError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError: {
      if (!m_port.isOpen()) return;
      close();
      if (m_lost) {
        auto lost = m_lost;
        lost();
      }
      return;
    }
    case QSerialPort::WriteError:
      if (m_port.isOpen()) showError(QStringLiteral("WriteFile()"));
      return;
    default:
      // Unsupported modem lines, timeouts, open failures (reported by open's result): not errors here.
      return;
  }
}

void CSerialPort::showError(const QString& call) {
  ++m_errorBoxes;
  const QString port = m_com > 0 ? QString::number(m_com) : m_name;
  const QString text = errorBoxText(call, m_port.errorString(), port);
  m_port.clearError();
  if (m_prompt) m_prompt->ask(text, IPrompt::Ok);
}
