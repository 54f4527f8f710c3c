#pragma once
// melvane-sim as a receiver that can be killed and started again on the same TCP port or the same
// pseudo-terminal path, each run capturing what it received into a file of its own.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class SimReceiver {
 public:
  // tcpPort 0: a free port is taken on the first start and kept for the restarts; ptyPath empty:
  // no pseudo-terminal.
  SimReceiver(QString folder, QStringList options, QString ptyPath = {});
  ~SimReceiver();
  // Starts a run (capturing into "capture-N.bin" of the folder) and waits for its listening lines.
  bool start();
  // Ends the run (SIGTERM: the pseudo-terminal's link goes with it).
  void kill();
  bool running() const { return m_process != nullptr; }
  quint16 tcpPort() const { return m_port; }
  const QString& ptyPath() const { return m_pty; }
  int runs() const { return m_runs; }
  // What run N (1, 2 ...) received so far.
  QByteArray captured(int run) const;

 private:
  QString m_folder;
  QStringList m_options;
  QString m_pty;
  quint16 m_port = 0;
  int m_runs = 0;
  std::unique_ptr<QProcess> m_process;
};
