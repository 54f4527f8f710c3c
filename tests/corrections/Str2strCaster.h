#pragma once
// RTKLIB's str2str as a real caster on loopback: a TCP server input that the test feeds, and an
// NTRIP caster (mount point GLO1, user "usr", password "pwd") or a plain TCP server output.
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include "../links/LinkTestSupport.h"

namespace str2str {

inline quint16 freePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// The recorded RTCM 3 stream the caster serves.
inline QByteArray recording() {
  QFile f(QStringLiteral(MELVANE_SHARED_DATA "/testglo.rtcm3"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// str2str with a TCP server input and an NTRIP caster (or a plain TCP server) output.
class Str2str {
 public:
  explicit Str2str(bool caster, quint16 input = 0, quint16 output = 0)
      : m_input(input ? input : freePort()), m_output(output ? output : freePort()) {
    const QString out = caster ? QStringLiteral("ntripc://usr:pwd@:%1/GLO1:GLO1;RTCM 3.2;1004(1),1012(1);2;GPS+GLO;"
                                                "LOC;DEU;50.10;8.60;0;0;sim;none;B;N;9600;")
                                     .arg(m_output)
                               : QStringLiteral("tcpsvr://:%1").arg(m_output);
    m_process.start(QStringLiteral("str2str"), {"-in", QStringLiteral("tcpsvr://:%1").arg(m_input), "-out", out});
    m_started = m_process.waitForStarted(5000);
    // Ready once its ports take connections.
    auto listening = [](quint16 port) {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port);
      return probe.waitForConnected(200);
    };
    m_started = m_started && pumpUntil([&] { return listening(m_input) && listening(m_output); });
  }
  ~Str2str() {
    m_feed.abort();
    m_process.terminate();  // this process only, by its own handle
    if (!m_process.waitForFinished(3000)) m_process.kill();
  }
  bool started() const { return m_started; }
  quint16 port() const { return m_output; }
  quint16 inputPort() const { return m_input; }
  bool feed(const QByteArray& bytes) {
    m_feed.connectToHost(QHostAddress::LocalHost, m_input);
    if (!m_feed.waitForConnected(3000)) return false;
    // Slices, as a live stream would arrive.
    for (qsizetype at = 0; at < bytes.size(); at += 1000) {
      m_feed.write(bytes.mid(at, 1000));
      m_feed.waitForBytesWritten(1000);
      pumpFor(5);
    }
    return true;
  }

 private:
  quint16 m_input, m_output;
  QProcess m_process;
  QTcpSocket m_feed;
  bool m_started = false;
};

}  // namespace str2str
