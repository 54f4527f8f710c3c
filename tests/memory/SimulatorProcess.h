#pragma once
// melvane-sim as the receiver of the download tests: started with options, its TCP port and
// pseudo-terminal read from its "listening" lines; its memory listed and dumped by the same options.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace memtest {

// QProcess and sockets want an application object: made once, on first use.
void ensureApplication();

struct SimFile {
  std::uint32_t id = 0;
  QString date;  // "YYYY-MM-DD hh:mm:ss" (UTC calendar)
  QString station;  // "-" without station data
  qint64 size = 0;
  bool deleted = false;
};

class SimulatorProcess {
 public:
  ~SimulatorProcess();
  static QString program();
  // Starts with the options (plus --tcp 127.0.0.1:0 and, with pty, --pty PATH) and waits for its lines.
  bool start(const QStringList& options, const QString& ptyPath = {});
  void kill();
  quint16 tcpPort() const { return m_port; }
  QString ptyDevice() const { return m_device; }
  // The memory the same options give ("--list-files"), and one file's bytes ("--dump-file").
  static std::vector<SimFile> listFiles(const QStringList& options);
  static QByteArray dumpFile(const QStringList& options, std::uint32_t id, const QString& scratchFolder);
  // Runs a program to its end (bounded); returns the exit code, -1 when it did not end.
  static int run(const QString& program, const QStringList& arguments, QByteArray* out, QByteArray* err,
                 int timeoutMs = 120000);

 private:
  std::unique_ptr<QProcess> m_process;
  quint16 m_port = 0;
  QString m_device;
};

}  // namespace memtest
