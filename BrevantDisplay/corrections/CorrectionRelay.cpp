/*
 * Relays correction data from a TCP source to the receiver, through one CRTCMSocket per
 * connection, whose handlers land in onConnected, onClosed and onReceived. A plain source is
 * relayed as soon as it connects. For NTRIP the source table is read first, a mount point is
 * chosen through the chooser, and a request is sent and its answer parsed; only an accepted answer
 * switches to relaying. A connection that drops after the first success is retried after a
 * back-off delay. A receiver link loss suspends the session until it is restored. m_firstRequest,
 * m_savedRequest, m_requestPending, m_nextTableReceived and m_tableSocket carry the exchange from
 * one connection to the next.
 */
#include "corrections/CorrectionRelay.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include "AppSettings.h"
#include "corrections/CRTCMSocket.h"
#include "corrections/GgaUploadBuffer.h"
#include "corrections/ISourceTableChooser.h"
#include "corrections/NtripRequest.h"
#include "links/CorrectionRateWatch.h"
#include "links/IReceiverWriter.h"
#include "links/ITimer.h"
#include "platform/IClock.h"
#include "platform/IPrompt.h"

// The command is the first 36 bytes of the literal. It is written when an NTRIP source is chosen
// and when the source is disconnected.
const QByteArray& CorrectionRelay::ntripModeCommand() {
  static const QByteArray kCommand = QByteArray("tbayytffjchav fjpeiqs cuqrmdm er\r\n\r\n\r\n").left(36);
  return kCommand;
}

// The first 30 bytes of the literal. It is written when a plain source is chosen and when an NTRIP
// stream is first accepted.
const QByteArray& CorrectionRelay::autoModeCommand() {
  static const QByteArray kCommand = QByteArray("interfacemode auto auto on\r\n\r\n\r\n").left(30);
  return kCommand;
}

CorrectionRelay::CorrectionRelay(IReceiverWriter* writer, GgaUploadBuffer* gga, ITimer* rateTimer, ITimer* ggaTimer,
                                 CorrectionRateWatch* watch, ITimerFactory* timers, IClock* clock, IPrompt* prompt)
    : m_writer(writer), m_gga(gga), m_rateTimer(rateTimer), m_ggaTimer(ggaTimer), m_watch(watch),
      m_clock(clock ? clock : &SystemClock::instance()), m_prompt(prompt),
      m_backoffTimer(timers->createTimer()) {
  m_rateTimer->setCallback([this] { rateTick(); });
  m_ggaTimer->setCallback([this] { ggaTick(); });
  // A one-shot wait: the timer stops itself, then reconnects, sending a saved request if one is
  // pending.
  m_backoffTimer->setCallback([this] {
    m_backoffTimer->stop();
    reconnectNow(m_requestPending);
  });
  m_watch->setSourceConnectedQuery([this] { return isConnected(); });
  m_watch->setReconnectHandler([this] {
    // Twenty seconds without data from the caster: a new connection that sends the saved request.
    m_nextTableReceived = true;
    dropSocket();
    reconnectNow(true);
  });
}

// The watch and the two timers are passed in rather than owned, so their callbacks into this
// object are cleared here.
CorrectionRelay::~CorrectionRelay() {
  m_watch->setReconnectHandler({});
  m_watch->setSourceConnectedQuery({});
  m_rateTimer->setCallback({});
  m_ggaTimer->setCallback({});
}

bool CorrectionRelay::isConnected() const { return m_socket && m_socket->isConnected(); }

bool CorrectionRelay::isStreaming() const { return m_socket && m_socket->streaming(); }

bool CorrectionRelay::waitingToReconnect() const { return m_backoffTimer->isActive(); }

// Returns an empty string when the settings are acceptable, or else the message to show. For
// example, fixed GGA on with a text lacking "$GPGGA," is refused.
QString CorrectionRelay::check(const CorrectionSourceSettings& settings) {
  if (settings.fixedGga && !settings.fixedGgaText.contains(QLatin1String("$GPGGA,"))) return QStringLiteral("GPGGA error!");
  if (settings.save && settings.savePath.isEmpty()) return QStringLiteral("Not found file route !");
  return {};
}

void CorrectionRelay::connectSource(const CorrectionSourceSettings& settings) {
  // endSession() first, so an earlier socket, back-off timer, GGA timer and save file are gone
  // before the new state is set.
  endSession();
  m_settings = settings;
  m_active = true;
  m_everConnected = false;
  m_connections = 0;
  m_backoff.reset();
  m_table.clear();
  m_answer.clear();
  m_firstRequest.clear();
  m_savedRequest.clear();
  m_requestPending = false;
  m_suspended = false;
  m_bytesReceived = m_bytesSent = 0;
  m_acceptedMount.clear();
  m_acceptedUser.clear();
  // false: an NTRIP connection starts by asking for the source table.
  openSocket(false);

  const QByteArray& mode = settings.ntrip ? ntripModeCommand() : autoModeCommand();
  m_writer->writeRaw(reinterpret_cast<const std::uint8_t*>(mode.constData()), static_cast<int>(mode.size()));
  m_rateTimer->start(kRatePeriodMs);

  const QByteArray gga = settings.fixedGgaText.toLatin1();
  // The fixed text is kept only when fixed GGA is on, but the buffer is filled with the text
  // either way.
  m_gga->setFixedText(settings.fixedGga ? gga : QByteArray());
  m_gga->fill(gga);

  // Created before the first byte can arrive, so the file holds the whole stream.
  if (settings.save && !settings.savePath.isEmpty()) {
    m_save.setFileName(settings.savePath);
    // A save file that cannot be created is reported, but relaying goes on without saving.
    if (!m_save.open(QIODevice::WriteOnly | QIODevice::Truncate)) tell(QStringLiteral("Save file Erro !"));
  }
}

// Only host, port and the NTRIP flag are stored; the other settings stay with the session.
void CorrectionRelay::confirmConnection(AppSettings& settings) const {
  settings.setRtcmHost(m_settings.host);
  settings.setRtcmPort(m_settings.port);
  settings.setRtcmNtrip(m_settings.ntrip);
}

void CorrectionRelay::disconnectSource() {
  endSession();
  m_rateTimer->stop();
  const QByteArray& mode = ntripModeCommand();
  m_writer->writeRaw(reinterpret_cast<const std::uint8_t*>(mode.constData()), static_cast<int>(mode.size()));
}

// Unlike disconnectSource(), the rate timer keeps running and nothing is written to the receiver.
void CorrectionRelay::stop() { endSession(); }

void CorrectionRelay::receiverLinkLost() {
  // Ignored when no session runs or it is already suspended, so repeated loss reports change
  // nothing.
  if (!m_active || m_suspended) return;
  m_suspended = true;
  m_backoffTimer->stop();
  m_tableSocket = nullptr;
  dropSocket();
  // The stream starts again, with the receiver's port mode, once the link is back.
  m_casterStream = false;
  // Without this the no-data watch would keep starting reconnects while no receiver can take the
  // data.
  m_watch->setReconnectEnabled(false);
  m_ggaTimer->stop();
}

void CorrectionRelay::receiverLinkRestored() {
  if (!m_active || !m_suspended) return;
  m_suspended = false;
  // A fresh back-off, so a failure right after the link returns waits the shortest delay.
  m_backoff.reset();
  const QByteArray& mode = m_settings.ntrip ? ntripModeCommand() : autoModeCommand();
  m_writer->writeRaw(reinterpret_cast<const std::uint8_t*>(mode.constData()), static_cast<int>(mode.size()));
  // The rate timer may have been stopped by disconnectSource() since the session began.
  if (!m_rateTimer->isActive()) m_rateTimer->start(kRatePeriodMs);
  // A mount point already chosen is asked for again at once; otherwise the table is fetched again.
  const bool haveRequest = m_settings.ntrip && (!m_savedRequest.isEmpty() || !m_firstRequest.isEmpty());
  m_nextTableReceived = haveRequest;
  m_requestPending = haveRequest;
  openSocket(haveRequest);
}

// The checks run in order: a suspended session reports waiting for the receiver even with the
// back-off timer active. A plain source streams once connected; NTRIP only after its request is
// accepted.
CorrectionRelay::State CorrectionRelay::state() const {
  if (!m_active) return State::Idle;
  if (m_suspended) return State::WaitingForReceiver;
  if (waitingToReconnect()) return State::WaitingToReconnect;
  if (isConnected() && (!m_settings.ntrip || isStreaming())) return State::Streaming;
  return State::Connecting;
}

QString CorrectionRelay::stateText() const {
  switch (state()) {
    case State::Idle: return QCoreApplication::translate("CorrectionRelay", "Not connected");
    case State::Connecting: return QCoreApplication::translate("CorrectionRelay", "Connecting");
    case State::Streaming: return QCoreApplication::translate("CorrectionRelay", "Streaming");
    case State::WaitingToReconnect: {
      // Rounded up to whole seconds: 1500 ms left shows 2 s, 1 ms shows 1 s, and 0 shows 0.
      const std::int64_t left = std::max<std::int64_t>(0, m_reconnectDueMs - m_clock->nowMs());
      return QCoreApplication::translate("CorrectionRelay", "Waiting to reconnect (%1 s)").arg((left + 999) / 1000);
    }
    case State::WaitingForReceiver:
      return QCoreApplication::translate("CorrectionRelay", "Waiting for the receiver link");
  }
  return {};
}

void CorrectionRelay::endSession() {
  // Cleared first, so reconnectNow() and the back-off do nothing afterwards; the settings and byte
  // counters are kept for the dialog's state line.
  m_active = false;
  m_suspended = false;
  m_backoffTimer->stop();
  dropSocket();
  m_casterStream = false;
  m_watch->setReconnectEnabled(false);
  m_ggaTimer->stop();
  m_requestPending = false;
  m_firstRequest.clear();
  m_savedRequest.clear();  // the encoded credentials go with the session
  m_tableSocket = nullptr;
  m_gga->setFixedText(QByteArray());
  if (m_save.isOpen()) m_save.close();
}

void CorrectionRelay::openSocket(bool tableReceived) {
  CRTCMSocket::Handlers handlers;
  // The socket pointer is only known after construction; the handlers look it up when called.
  auto* self = this;
  // The handlers need the socket's address, known only after construction, so they share this slot
  // and read it when called.
  auto holder = std::make_shared<CRTCMSocket*>(nullptr);
  handlers.connected = [self, holder](bool failed) { self->onConnected(*holder, failed); };
  handlers.closed = [self, holder] { self->onClosed(*holder); };
  handlers.received = [self, holder](const QByteArray& block) { self->onReceived(*holder, block); };
  m_socket = std::make_unique<CRTCMSocket>(m_settings.host, m_settings.port, m_settings.ntrip, m_settings.sendGga,
                                           std::move(handlers));
  *holder = m_socket.get();
  m_socket->setTableReceived(tableReceived);
  // Each connection starts parsing its answer from scratch.
  m_answer.clear();
  ++m_connections;
  // open() only starts the connect; its outcome comes through handlers.connected.
  m_socket->open();
}

// Closed before release, so no notification from it reaches this object afterwards; the rate
// display falls to 0 B/S.
void CorrectionRelay::dropSocket() {
  if (m_socket) {
    m_socket->close();
    m_socket.reset();
  }
  if (m_highlight) m_highlight(false);
  showRate(QCoreApplication::translate("CorrectionRateWatch", "Diff %1 B/S").arg(0));
}

void CorrectionRelay::scheduleReconnect() {
  // Read before the socket is dropped, so the next connection knows whether the table was already
  // received.
  m_nextTableReceived = m_socket && m_socket->tableReceived();
  dropSocket();
  // The due time is kept so the countdown can be shown: a 2001 ms delay reads "Reconnect in 3 s".
  const int delay = m_backoff.nextDelayMs();
  m_reconnectDueMs = m_clock->nowMs() + delay;
  m_backoffTimer->start(delay);
  showRate(QStringLiteral("Reconnect in %1 s").arg((delay + 999) / 1000));
}

void CorrectionRelay::reconnectNow(bool sendRequest) {
  if (!m_active) return;
  // A request can only be pending when one has been built, first or saved.
  m_requestPending = sendRequest && (!m_savedRequest.isEmpty() || !m_firstRequest.isEmpty());
  showRate(QStringLiteral("Reconnect ..."));
  openSocket(m_nextTableReceived);
}

void CorrectionRelay::onConnected(CRTCMSocket* socket, bool failed) {
  // Notifications from a socket that has since been replaced are ignored.
  if (socket != m_socket.get()) return;
  if (failed) {
    // The operator's own connect fails outright; a reconnect keeps trying after its wait.
    if (!m_everConnected) {
      endSession();
      return;
    }
    scheduleReconnect();
    return;
  }
  m_everConnected = true;
  if (m_highlight) m_highlight(true);
  // A plain source needs no request: its data is relayed as it arrives.
  if (!socket->ntrip()) return;
  if (!socket->tableReceived()) {
    // A new table request starts the table again (a partial one from a dropped connection is void).
    m_table.clear();
    socket->send(NtripRequest::sourceTableRequest());
  }
  // The first request (with GGA) is preferred; sendRequest() clears it, so later connections use
  // the saved one.
  if (m_requestPending) {
    m_requestPending = false;
    sendRequest(m_firstRequest.isEmpty() ? m_savedRequest : m_firstRequest);
  }
}

void CorrectionRelay::sendRequest(const QByteArray& request) {
  // Does nothing unless connected and the request is non-empty.
  if (!isConnected() || request.isEmpty()) return;
  m_answer.clear();
  // Streaming is cleared so the caster's answer is parsed before anything is relayed.
  m_socket->setStreaming(false);
  m_socket->send(request);
  m_firstRequest.clear();
  // The no-data watch runs only once a stream has been accepted in this session.
  m_watch->setReconnectEnabled(m_casterStream);  // the no-data count starts again
}

void CorrectionRelay::onClosed(CRTCMSocket* socket) {
  if (socket != m_socket.get()) return;
  // A connection that carried data restarts the back-off, so the next wait is short again.
  if (socket->relayedBytes() > 0) m_backoff.reset();
  if (socket == m_tableSocket) {
    // The caster ends its source-table reply by closing: the exchange goes on at once.
    m_tableSocket = nullptr;
    m_nextTableReceived = true;
    dropSocket();
    reconnectNow(m_requestPending || !m_firstRequest.isEmpty());
    return;
  }
  // After a drop while streaming the saved request goes out as soon as the new connection is up.
  if (socket->streaming() || !m_savedRequest.isEmpty() || !m_firstRequest.isEmpty()) m_requestPending = true;
  scheduleReconnect();
}

void CorrectionRelay::onReceived(CRTCMSocket* socket, const QByteArray& block) {
  // Blocks from a replaced socket are dropped and not counted.
  if (socket != m_socket.get() || block.isEmpty()) return;
  m_bytesReceived += static_cast<std::uint64_t>(block.size());
  // Plain data and accepted streams are relayed; before that, NTRIP bytes are first the table and
  // then the request's answer.
  if (!socket->ntrip() || socket->streaming()) {
    relay(socket, block.constData(), block.size());
  } else if (!socket->tableReceived()) {
    takeTable(socket, block);
  } else {
    takeAnswer(socket, block);
  }
}

void CorrectionRelay::takeTable(CRTCMSocket* socket, const QByteArray& block) {
  // Waiting means the table is not complete yet and more blocks are needed.
  const NtripSourceTable::State state = m_table.append(block.constData(), static_cast<std::size_t>(block.size()));
  if (state == NtripSourceTable::State::Waiting) return;
  if (state == NtripSourceTable::State::TooLarge) {
    m_table.clear();
    endSession();
    tell(QStringLiteral("The caster's source table is too large."));
    return;
  }
  socket->setTableReceived(true);
  // Marking the socket lets its expected close reconnect at once instead of after a back-off.
  m_tableSocket = socket;
  const QList<QStringList> records = m_table.takeRecords();
  // Mount point and user are prefilled from the settings; the password always starts empty.
  NtripLogin login{m_settings.mountPoint, m_settings.user, QString()};
  // The dialog is modal: the table connection may close and a new one open meanwhile.
  const bool chosen = m_chooser && m_chooser->choose(records, &login);
  // The modal dialog runs events, and the session may have ended while it was open.
  if (!m_active) return;
  m_acceptedMount = login.mountPoint;
  m_acceptedUser = login.user;
  // Cancel or an empty mount point ends the session.
  if (!chosen || login.mountPoint.isEmpty()) {
    endSession();
    return;
  }
  const QByteArray credentials = NtripRequest::credentials(login.user, login.password);
  const QByteArray gga(m_gga->text());
  // Both requests carry the credentials; only the first also carries the current GGA text.
  m_firstRequest = NtripRequest::mountPointRequestWithGga(login.mountPoint, m_settings.host, m_settings.port,
                                                          credentials, gga);
  m_savedRequest = NtripRequest::mountPointRequest(login.mountPoint, m_settings.host, m_settings.port, credentials);
  if (m_suspended) return;  // the receiver link went meanwhile: sent when it is back
  // Three cases: a later connection that is up gets the request now; the table connection is
  // replaced first; otherwise the request waits for the connect in progress.
  if (m_socket && m_socket.get() != m_tableSocket && m_socket->isConnected()) {
    sendRequest(m_firstRequest);
  } else if (m_socket && m_socket.get() == m_tableSocket) {
    // The table connection was asked to close: the request goes on a connection of its own.
    m_tableSocket = nullptr;
    m_nextTableReceived = true;
    dropSocket();
    reconnectNow(true);
  } else {
    m_requestPending = true;  // sent when the connection that is being made is up
  }
}

void CorrectionRelay::takeAnswer(CRTCMSocket* socket, const QByteArray& block) {
  // Blocks accumulate until readAnswer() can decide, so an answer split across reads is handled.
  m_answer.append(block);
  qsizetype streamStart = 0;
  switch (NtripRequest::readAnswer(m_answer, &streamStart)) {
    case NtripRequest::Answer::Incomplete:
      return;
    case NtripRequest::Answer::Accepted: {
      socket->setStreaming(true);
      // Bytes after the answer's header are already stream data and are relayed below.
      const QByteArray rest = m_answer.mid(streamStart);
      m_answer.clear();
      // Only the first acceptance in a session reports the login, switches the receiver mode and
      // starts GGA uploads; reconnections skip them.
      if (!m_casterStream) {
        m_casterStream = true;
        if (m_loginAccepted && !m_acceptedMount.isEmpty()) {
          m_loginAccepted(m_settings, m_acceptedMount, m_acceptedUser);
          // Cleared so the accepted login is reported only once.
          m_acceptedMount.clear();
        }
        const QByteArray& mode = autoModeCommand();
        m_writer->writeRaw(reinterpret_cast<const std::uint8_t*>(mode.constData()), static_cast<int>(mode.size()));
        if (socket->sendGga()) m_ggaTimer->start(kGgaPeriodMs);
      }
      m_watch->setReconnectEnabled(true);
      if (!rest.isEmpty()) relay(socket, rest.constData(), rest.size());
      return;
    }
    case NtripRequest::Answer::Unauthorized:
      m_answer.clear();
      endSession();
      tell(QStringLiteral("Ntrip user name or password error"));
      return;
    case NtripRequest::Answer::Refused: {
      const qsizetype lineEnd = m_answer.indexOf("\r\n");
      // Only the first line of the refusal is shown, cut to 80 bytes.
      const QByteArray line = (lineEnd < 0 ? m_answer : m_answer.left(lineEnd)).left(80);
      m_answer.clear();
      endSession();
      tell(QStringLiteral("The caster refused the mount point: %1").arg(QString::fromLatin1(line).trimmed()));
      return;
    }
  }
}

void CorrectionRelay::relay(CRTCMSocket* socket, const char* data, qsizetype length) {
  if (length <= 0) return;
  socket->addRelayedBytes(static_cast<std::size_t>(length));
  // Any relayed data restarts the back-off and feeds the rate watch.
  m_backoff.reset();
  m_watch->addCorrectionBytes(static_cast<std::size_t>(length));
  if (m_save.isOpen()) {
    // Flushed block by block: the file holds everything relayed so far, whatever happens next.
    m_save.write(data, length);
    m_save.flush();
  }
  // m_bytesSent counts only what forward() accepted, so it can fall behind m_bytesReceived.
  if (m_writer->forward(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length)))
    m_bytesSent += static_cast<std::uint64_t>(length);
}

void CorrectionRelay::rateTick() {
  // While waiting, the countdown replaces the watch's rate text and the watch is not ticked.
  if (waitingToReconnect()) {
    const std::int64_t left = std::max<std::int64_t>(0, m_reconnectDueMs - m_clock->nowMs());
    showRate(QStringLiteral("Reconnect in %1 s").arg((left + 999) / 1000));
    return;
  }
  m_watch->tick();
}

void CorrectionRelay::ggaTick() {
  if (!isConnected()) return;
  // The length comes from strlen, so only the text up to the buffer's first NUL byte is sent.
  const char* gga = m_gga->text();
  m_socket->send(QByteArray(gga, static_cast<qsizetype>(std::strlen(gga))));
}

void CorrectionRelay::showRate(const QString& text) {
  // The rate text goes out only if someone has installed a callback for it.
  if (m_rateText) m_rateText(text);
}

void CorrectionRelay::tell(const QString& text) {
  if (m_prompt) m_prompt->ask(text, IPrompt::Ok);
}
