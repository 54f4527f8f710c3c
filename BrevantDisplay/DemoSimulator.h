#pragma once
// The demo peer: the bundled receiver simulator started beside the program on a free loopback TCP
// port, with settings of its own so the user's store is never written. The simulator is stopped
// when this object goes (the program's end).
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "AppSettings.h"

class DemoSimulator {
 public:
  DemoSimulator();
  ~DemoSimulator();
  DemoSimulator(const DemoSimulator&) = delete;
  DemoSimulator& operator=(const DemoSimulator&) = delete;

  // "melvane-sim" in the program's own folder.
  static QString bundledProgram();
  // Starts the simulator with "--tcp 127.0.0.1:0" (and the extra arguments) and waits for its
  // "listening tcp HOST:PORT" line. False (with error()) when it cannot start or never listens.
  bool start(const QString& program, const QStringList& extraArguments = {}, int timeoutMs = 10000);
  // A receiver (or simulator) started by someone else: makeScope links to it; nothing is started.
  void attach(const QString& host, quint16 port) {
    m_host = host;
    m_port = port;
  }
  // Terminates the simulator and waits for it (killed if it does not end in time).
  void stop();
  bool running() const;
  qint64 processId() const;
  QString host() const { return m_host; }
  quint16 port() const { return m_port; }
  QString error() const { return m_error; }

  // A settings scope of the demo's own (an ini file in a temporary folder that lives as long as
  // this object): the interface language, visual style and work folder are taken over from
  // `user` (read only), and the link is the simulator's TCP port.
  AppSettings::Scope makeScope(const AppSettings& user);

 private:
  std::unique_ptr<QProcess> m_process;
  QTemporaryDir m_folder;
  QString m_host;
  quint16 m_port = 0;
  QString m_error;
};
