#pragma once
// The correction relay of the main window: connects to a plain TCP source or an NTRIP caster,
// fetches the source table and requests the chosen mount point, relays every received byte to
// whichever receiver link is open (without terminal echo) and to the save file, uploads the GGA
// buffer every 5 s (timer 10), shows the rate every second and reconnects after 20 s without
// data (timer 9, CorrectionRateWatch).
//
// A dropped or refused connection is reconnected after a wait that doubles from 1 s up to 64 s
// and starts again at 1 s once data has flowed (ReconnectBackoff); the close that ends a
// source-table reply is part of the exchange and is followed at once. A connection that replaces
// one dropped while streaming sends the saved mount-point request as soon as it is connected.
// The credentials exist only in memory and go only to the caster.
//
// The relay lives beyond the receiver link: when the link goes (the operator's Disconnect, a
// cable pulled, a router that dropped) the connection to the source is closed and the session
// waits; when the link is up again the relay starts again by itself, with the saved request on a
// new connection (no source table), and sends the receiver's port mode commands again. Only the
// dialog's Disconnect or the window's end stop it.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "corrections/CorrectionSourceSettings.h"
#include "corrections/NtripSourceTable.h"
#include "links/ReconnectBackoff.h"

class AppSettings;
class CRTCMSocket;
class CorrectionRateWatch;
class IClock;
class IPrompt;
class GgaUploadBuffer;
class IReceiverWriter;
class ISourceTableChooser;
class ITimer;
class ITimerFactory;

class CorrectionRelay {
 public:
  // What the correction dialog shows.
  enum class State { Idle, Connecting, Streaming, WaitingToReconnect, WaitingForReceiver };

  static constexpr int kRatePeriodMs = 1000;  // timer 9
  static constexpr int kGgaPeriodMs = 5000;   // timer 10
  // The receiver's port mode commands: the program's protocol while a caster is asked, automatic
  // input while corrections flow (each command followed by two CR LF pairs).
  static const QByteArray& ntripModeCommand();
  static const QByteArray& autoModeCommand();

  // writer: the receiver write path (port mode commands, relayed corrections); gga: the position
  // text uploaded to the caster; rateTimer/ggaTimer: the frame's timers 9 and 10; watch: what
  // timer 9 runs. Not owned.
  CorrectionRelay(IReceiverWriter* writer, GgaUploadBuffer* gga, ITimer* rateTimer, ITimer* ggaTimer, CorrectionRateWatch* watch,
                  ITimerFactory* timers, IClock* clock, IPrompt* prompt);
  ~CorrectionRelay();
  CorrectionRelay(const CorrectionRelay&) = delete;
  CorrectionRelay& operator=(const CorrectionRelay&) = delete;

  void setSourceTableChooser(ISourceTableChooser* chooser) { m_chooser = chooser; }
  // Pane 1 texts of the relay itself (the wait before a reconnect); the rate comes from the watch.
  void setRateTextHandler(std::function<void(const QString&)> handler) { m_rateText = std::move(handler); }
  // The pane is highlighted while the source is connected.
  void setHighlightHandler(std::function<void(bool)> handler) { m_highlight = std::move(handler); }
  // The caster accepted the mount point (the first time in a session): the settings keep it.
  using LoginHandler = std::function<void(const CorrectionSourceSettings& source, const QString& mountPoint,
                                          const QString& user)>;
  void setLoginAcceptedHandler(LoginHandler handler) { m_loginAccepted = std::move(handler); }

  // The dialog's checks before connecting: "GPGGA error!", "Not found file route !" or empty.
  static QString check(const CorrectionSourceSettings& settings);
  // Connect: any previous source is dropped, a new connection started, the receiver's port mode
  // set, timer 9 started, the GGA buffer filled and the save file created empty.
  void connectSource(const CorrectionSourceSettings& settings);
  // The dialog saw the connection succeed: host and port are written to the settings.
  void confirmConnection(AppSettings& settings) const;
  // The dialog's Disconnect: ends everything (a pending reconnect too) and returns the receiver's
  // port to the program's protocol.
  void disconnectSource();
  // The frame closes: ends everything without receiver commands.
  void stop();
  // The receiver link went (or the operator disconnected it): the source connection closes, the
  // session waits for the link. Back again: a new connection with the saved request.
  void receiverLinkLost();
  void receiverLinkRestored();
  bool waitingForReceiver() const { return m_active && m_suspended; }

  State state() const;
  // "Connecting", "Streaming", "Waiting to reconnect (N s)", "Waiting for the receiver link" or
  // "Not connected" (translated in the context "CorrectionRelay").
  QString stateText() const;
  // Since connectSource: bytes received from the source, and bytes relayed to the receiver.
  std::uint64_t bytesReceived() const { return m_bytesReceived; }
  std::uint64_t bytesSent() const { return m_bytesSent; }

  bool isActive() const { return m_active; }
  bool isConnected() const;
  bool hasSocket() const { return m_socket != nullptr; }
  bool isStreaming() const;
  const CorrectionSourceSettings& settings() const { return m_settings; }
  bool saving() const { return m_save.isOpen(); }
  // Waiting before a reconnect attempt; the timer that ends the wait.
  bool waitingToReconnect() const;
  ITimer* reconnectTimer() const { return m_backoffTimer.get(); }
  // Connections started since connectSource (the first one included).
  int connectionCount() const { return m_connections; }
  // The mount-point request kept for reconnecting (holds the encoded credentials).
  bool hasSavedRequest() const { return !m_savedRequest.isEmpty(); }

  // Timer 9 and timer 10 bodies (the frame's timers call them).
  void rateTick();
  void ggaTick();

 private:
  void openSocket(bool tableReceived);
  void dropSocket();
  void endSession();
  void scheduleReconnect();
  void reconnectNow(bool sendRequest);
  void onConnected(CRTCMSocket* socket, bool failed);
  void onClosed(CRTCMSocket* socket);
  void onReceived(CRTCMSocket* socket, const QByteArray& block);
  void takeTable(CRTCMSocket* socket, const QByteArray& block);
  void takeAnswer(CRTCMSocket* socket, const QByteArray& block);
  void relay(CRTCMSocket* socket, const char* data, qsizetype length);
  void sendRequest(const QByteArray& request);
  void showRate(const QString& text);
  void tell(const QString& text);

  IReceiverWriter* m_writer;
  GgaUploadBuffer* m_gga;
  ITimer* m_rateTimer;
  ITimer* m_ggaTimer;
  CorrectionRateWatch* m_watch;
  IClock* m_clock;
  IPrompt* m_prompt;
  ISourceTableChooser* m_chooser = nullptr;
  std::function<void(const QString&)> m_rateText;
  std::function<void(bool)> m_highlight;
  LoginHandler m_loginAccepted;
  QString m_acceptedMount, m_acceptedUser;
  std::uint64_t m_bytesReceived = 0;
  std::uint64_t m_bytesSent = 0;
  bool m_suspended = false;

  CorrectionSourceSettings m_settings;
  std::unique_ptr<CRTCMSocket> m_socket;
  std::unique_ptr<ITimer> m_backoffTimer;
  ReconnectBackoff m_backoff;
  std::int64_t m_reconnectDueMs = 0;
  bool m_nextTableReceived = false;
  bool m_active = false;
  bool m_everConnected = false;
  bool m_casterStream = false;
  bool m_requestPending = false;
  // The close of the socket that delivered the source table is followed at once.
  CRTCMSocket* m_tableSocket = nullptr;
  int m_connections = 0;
  NtripSourceTable m_table;
  QByteArray m_answer;
  QByteArray m_firstRequest;  // with the GGA line, until it has been sent once
  QByteArray m_savedRequest;  // without the GGA line, for reconnecting
  QFile m_save;
};
