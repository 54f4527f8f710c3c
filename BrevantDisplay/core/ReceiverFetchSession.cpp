/*
 * Runs the receiver download machinery without a window: a frame core and its own document, with
 * every byte from a TCP or serial link routed through the frame into the document's download
 * manager. The constructor installs a listener that hands file answers to the file manager and
 * counts each "FM" answer. It also wires a real watchdog timer and link callbacks (isUp, reopen)
 * into that manager. open() must succeed before refresh() or download(). Both of those wait by
 * running the event loop until the shared answer counter or the manager's busy flag changes. Lost
 * links are reopened from inside the file manager's callbacks.
 */
#include "core/ReceiverFetchSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <array>

#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "links/CSerialPort.h"
#include "platform/EventWait.h"
#include "links/CSerialSocket.h"
#include "links/ITimer.h"
#include "links/QtTimerFactory.h"
#include "memory/CDownloadManager.h"
#include "platform/IClock.h"

namespace {

// Counts the directory answers passing to the file manager, so refresh() knows when one came.
class DirectoryCounter : public IReceiverAnswerListener {
 public:
  DirectoryCounter(FileDownloader* files, int* count) : m_files(files), m_count(count) {}
  // Every answer reaches the file manager first, so counting never hides an answer from it; the
  // counter is an int owned by the session.
  void onAnswer(const QByteArray& code, const QByteArray& payload) override {
    m_files->onAnswer(code, payload);
    if (code == "FM") ++*m_count;
  }

 private:
  FileDownloader* m_files;
  int* m_count;
};

}  // namespace

ReceiverFetchSession::ReceiverFetchSession(IPrompt* prompt, QObject* parent)
    : QObject(parent),
      m_frame(std::make_unique<MainFrameCore>(nullptr, prompt)),
      m_document(std::make_unique<CBrevantDisplayDoc>(m_frame.get())) {
  // The document is prepared before it becomes current and before its download manager is asked
  // for.
  m_document->onNewDocument();
  ApplicationState::instance().setCurrentDocument(m_document.get());
  CDownloadManager* manager = m_document->downloadManager();
  // The manager is given a plain pointer while m_counter owns the object; the destructor clears
  // the listener before m_counter is destroyed.
  auto* counter = new DirectoryCounter(&manager->files(), &m_directoryAnswers);
  manager->setAnswerListener(CDownloadManager::AnswerGroup::Files, counter);
  m_counter.reset(counter);
  m_watchdog = QtTimerFactory::instance().createTimer();
  // Each watchdog expiry becomes a tick of the file manager, which is handed the timer itself in
  // the next step.
  m_watchdog->setCallback([this] { files().onWatchdogTick(); });
  files().setWatchdogTimer(m_watchdog.get());
  // The file manager can ask whether the link is up and ask for it to be reopened when it sees a
  // loss.
  files().setLinkControl([this] { return isUp(); }, [this] { reopen(); });
}

ReceiverFetchSession::~ReceiverFetchSession() {
  // Stops the watchdog and detaches both links from the frame before the members go.
  close();
  // Only cleared if no other document has become current since this session set it.
  if (ApplicationState::instance().currentDocument() == m_document.get())
    ApplicationState::instance().setCurrentDocument(nullptr);
  // Members are destroyed after this body, m_counter before m_document, so the manager must stop
  // pointing at the counter here.
  if (m_document && m_document->downloadManager())
    m_document->downloadManager()->setAnswerListener(CDownloadManager::AnswerGroup::Files, nullptr);
}

FileDownloader& ReceiverFetchSession::files() { return m_document->downloadManager()->files(); }

void ReceiverFetchSession::setWorkFolder(const QString& folder) { m_frame->setWorkFolder(folder); }

bool ReceiverFetchSession::isUp() const {
  // On TCP both the connect handler's flag and the socket's own state must agree; the flag alone
  // stays true until a close is reported.
  if (m_tcp) return m_connected && m_tcp->isConnected();
  return m_serial && m_serial->isOpen();
}

void ReceiverFetchSession::onReceived(const std::uint8_t* data, std::size_t length) {
  m_frame->routeReceivedBytes(data, length);
}

// Creates each link object and its handlers once and reuses them on later calls. For TCP it only
// starts the connect and returns true at once; the result arrives in the connect handler.
bool ReceiverFetchSession::openLink() {
  if (m_target.tcp) {
    if (!m_tcp) {
      m_tcp = std::make_unique<CSerialSocket>();
      m_tcp->setDataHandler([this](const std::uint8_t* d, std::size_t n) { onReceived(d, n); });
      m_tcp->setConnectHandler([this](int code) {
        // A code of 0 means the connect succeeded; any other code is a failure.
        m_connected = code == 0;
        // Set on every answer, good or bad, so open() can stop waiting either way.
        m_connectAnswered = true;
        // Only a reopen counts in m_reopens and resumes the file manager; the first connect does
        // neither.
        if (m_connected && m_reopening) {
          m_reopening = false;
          ++m_reopens;
          files().onLinkRestored();
        } else if (!m_connected && m_reopening) {
          // Not yet back: try again shortly; the watchdog gives up when it never comes.
          QTimer::singleShot(200, this, [this] {
            // Checked again when the timer fires, since a success in the meantime clears
            // m_reopening.
            if (m_reopening) m_tcp->connectToHost(m_target.host, m_target.port);
          });
        }
      });
      m_tcp->setClosedHandler([this] {
        m_connected = false;
        // Told from inside the socket's signal: act once it has returned.
        QTimer::singleShot(0, this, [this] { files().onLinkLost(); });
      });
      m_frame->setTcpLink(m_tcp.get());
      m_frame->setConnectionType(MainFrameCore::Tcp);
      m_frame->setTcpAddress(m_target.host, m_target.port);
    }
    m_tcp->connectToHost(m_target.host, m_target.port);
    return true;
  }
  if (!m_serial) {
    m_serial = std::make_unique<CSerialPort>();
    // The buffer is ring-sized, so one drain never yields more than the port holds; draining
    // repeats until it returns 0.
    m_serial->setArrivalHandler([this](CMyPort* port) {
      std::array<std::uint8_t, CMyPort::kRingSize> buf{};
      for (std::size_t n; (n = port->drain(buf.data())) > 0;) onReceived(buf.data(), n);
    });
    // Deferred like the TCP close, so the loss is handled after the port's own handler has
    // returned.
    m_serial->setLostHandler([this] { QTimer::singleShot(0, this, [this] { files().onLinkLost(); }); });
  }
  // On failure the frame is not pointed at the port, so nothing is routed from a port that did not
  // open.
  if (!m_serial->open(m_target.device, m_target.baud) || !m_serial->start()) return false;
  m_frame->setSerialLink(m_serial.get());
  m_frame->setConnectionType(MainFrameCore::SerialOrUsb);
  m_frame->setPortName(m_target.device);
  return true;
}

// error is written on failure and must not be null. For TCP openLink() always returns true, so the
// device message only ever reports a serial failure.
bool ReceiverFetchSession::open(const Target& target, int timeoutMs, QString* error) {
  m_target = target;
  if (!openLink()) {
    *error = QStringLiteral("cannot open %1").arg(target.device);
    return false;
  }
  // For TCP, success needs an answer within timeoutMs and that answer must be a successful
  // connect.
  if (target.tcp && (!waitUntil([this] { return m_connectAnswered; }, timeoutMs) || !m_connected)) {
    *error = QStringLiteral("cannot connect to %1:%2").arg(target.host).arg(target.port);
    return false;
  }
  return true;
}

// TCP reopens asynchronously and a second request during a reopen is ignored. Serial reopens at
// once: the frame's link is cleared and openLink() sets it again only on success.
void ReceiverFetchSession::reopen() {
  if (m_target.tcp) {
    if (!m_tcp || m_reopening) return;
    m_reopening = true;
    m_tcp->close();
    m_tcp->connectToHost(m_target.host, m_target.port);
    return;
  }
  if (m_serial) m_serial->close();
  m_frame->setSerialLink(nullptr);
  if (openLink()) {
    ++m_reopens;
    files().onLinkRestored();
  }
}

void ReceiverFetchSession::close() {
  if (m_watchdog) m_watchdog->stop();
  m_frame->setTcpLink(nullptr);
  m_frame->setSerialLink(nullptr);
  if (m_tcp) m_tcp->close();
  if (m_serial) m_serial->close();
  m_connected = false;
}

// QDeadlineTimer treats a negative timeout as no deadline. done() is tested before the deadline,
// so a condition met at expiry still returns true. Each round waits for events at most 20 ms: a
// 100 ms timeout gives about five rounds.
bool ReceiverFetchSession::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    waitForEvents(20);
  }
  return true;
}

bool ReceiverFetchSession::refresh(int timeoutMs) {
  // On a flaky link the answer may be cut off: connect again and ask again while time is left.
  QDeadlineTimer deadline(timeoutMs);
  // Each pass reconnects when needed, sends one directory request and waits for its answer.
  while (!deadline.hasExpired()) {
    if (!isUp()) {
      if (m_target.tcp && m_tcp) {
        m_tcp->close();
        m_tcp->connectToHost(m_target.host, m_target.port);
        // The reconnect may use all the time left; at least 1 ms is passed, because 0 would
        // already be expired.
        if (!waitUntil([this] { return m_connected; }, static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
          return false;
      } else if (!m_target.tcp && !openLink()) {
        return false;
      }
    }
    // The snapshot lets a new "FM" answer be told apart from earlier ones.
    const int before = m_directoryAnswers;
    files().refreshDirectory();
    // Each request waits at most 5 s. With 12000 ms the tries get about 5000, 5000 and 2000 ms.
    const qint64 slice = std::min<qint64>(deadline.remainingTime(), 5000);
    // The wait also ends early when the link drops. Only a grown counter counts as success; a drop
    // sends the loop back to reconnect.
    if (waitUntil([&] { return m_directoryAnswers > before || !isUp(); }, static_cast<int>(std::max<qint64>(1, slice))) &&
        m_directoryAnswers > before)
      return true;
  }
  return false;
}

bool ReceiverFetchSession::download(const std::vector<std::uint32_t>& ids, FileDownloader::Mode mode, int timeoutMs) {
  // A result of 0 from the file manager returns at once without waiting.
  if (files().download(ids, mode) == 0) return true;
  return waitUntil([this] { return !files().busy(); }, timeoutMs);
}
