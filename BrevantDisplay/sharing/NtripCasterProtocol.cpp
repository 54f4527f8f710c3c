#include "NtripCasterProtocol.h"

#include <QList>
#include <algorithm>

namespace {

const QByteArray kServer = QByteArrayLiteral("Server: Melvane\r\n");

QByteArray statusLine(bool version2, const char* status) {
  QByteArray line = version2 ? QByteArrayLiteral("HTTP/1.1 ") : QByteArrayLiteral("HTTP/1.0 ");
  line += status;
  line += "\r\n";
  if (version2) line += "Ntrip-Version: Ntrip/2.0\r\n";
  return line + kServer;
}

QByteArray textAnswer(bool version2, const char* status, const QByteArray& extraFields) {
  const QByteArray body = QByteArray(status) + "\r\n";
  return statusLine(version2, status) + extraFields + "Content-Type: text/plain\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

NtripCasterProtocol::Parse NtripCasterProtocol::parse(const QByteArray& buffer, Request* request,
                                                       qsizetype* headerLength) {
  // Clients end lines with CR LF; a few send bare LF.
  qsizetype end = buffer.indexOf("\r\n\r\n");
  qsizetype endLength = 4;
  const qsizetype lfEnd = buffer.indexOf("\n\n");
  if (lfEnd >= 0 && (end < 0 || lfEnd < end)) {
    end = lfEnd;
    endLength = 2;
  }
  if (end < 0) return buffer.size() > kMaxHeader ? Parse::Malformed : Parse::Incomplete;
  if (end + endLength > kMaxHeader) return Parse::Malformed;
  *headerLength = end + endLength;

  const QList<QByteArray> lines = buffer.left(end).split('\n');
  const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
  if (requestLine.size() != 3 || requestLine[0] != "GET" || !requestLine[1].startsWith('/') ||
      !requestLine[2].startsWith("HTTP/"))
    return Parse::Malformed;
  Request r;
  r.mount = QString::fromLatin1(requestLine[1].mid(1));
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "ntrip-version") {
      r.version2 = value.toLower() == "ntrip/2.0";
    } else if (name == "authorization") {
      const qsizetype blank = value.indexOf(' ');
      if (blank < 0 || value.left(blank).toLower() != "basic") continue;
      const auto decoded = QByteArray::fromBase64Encoding(value.mid(blank + 1).trimmed(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
      if (!decoded) continue;
      const QByteArray& pair = decoded.decoded;
      const qsizetype split = pair.indexOf(':');
      if (split < 0) continue;
      r.user = pair.left(split);
      r.password = pair.mid(split + 1);
      r.hasCredentials = true;
    }
  }
  *request = r;
  return Parse::Complete;
}

NtripCasterProtocol::Decision NtripCasterProtocol::decide(const Request& request, const QString& mount,
                                                          const QByteArray& user, const QByteArray& password) {
  if (request.mount.isEmpty()) return Decision::SourceTable;
  if (request.mount != mount) return request.version2 ? Decision::NotFound : Decision::SourceTable;
  // Both checks run whatever the first says, so the answer's timing tells nothing.
  const bool userOk = sameSecret(request.user, user);
  const bool passwordOk = sameSecret(request.password, password);
  return request.hasCredentials && userOk && passwordOk && !user.isEmpty() && !password.isEmpty()
             ? Decision::Stream
             : Decision::Unauthorized;
}

QByteArray NtripCasterProtocol::sourceTableRecord(const QString& mount) {
  // mount; identifier; format; details; carrier; systems; network; country; lat; lon; nmea;
  // solution; generator; compression; authentication (B = Basic); fee; bit rate; misc
  return "STR;" + mount.toLatin1() + ';' + mount.toLatin1() +
         ";RAW;;2;GNSS;Melvane;;0.00;0.00;0;0;Melvane;none;B;N;0;\r\n";
}

QByteArray NtripCasterProtocol::sourceTableAnswer(const QString& mount, bool version2) {
  const QByteArray body = sourceTableRecord(mount) + "ENDSOURCETABLE\r\n";
  const QByteArray fields = "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
  if (version2) return statusLine(true, "200 OK") + "Content-Type: gnss/sourcetable\r\n" + fields + body;
  return QByteArrayLiteral("SOURCETABLE 200 OK\r\n") + kServer + "Content-Type: text/plain\r\n" + fields + body;
}

QByteArray NtripCasterProtocol::streamAnswer(bool version2) {
  if (!version2) return QByteArrayLiteral("ICY 200 OK\r\n\r\n");
  return statusLine(true, "200 OK") +
         "Content-Type: gnss/data\r\nCache-Control: no-store, no-cache, max-age=0\r\nPragma: no-cache\r\n"
         "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
}

QByteArray NtripCasterProtocol::unauthorizedAnswer(const QString& mount, bool version2) {
  return textAnswer(version2, "401 Unauthorized", "WWW-Authenticate: Basic realm=\"/" + mount.toLatin1() + "\"\r\n");
}

QByteArray NtripCasterProtocol::notFoundAnswer(bool version2) { return textAnswer(version2, "404 Not Found", {}); }

QByteArray NtripCasterProtocol::badRequestAnswer() { return textAnswer(false, "400 Bad Request", {}); }

QByteArray NtripCasterProtocol::chunk(const char* data, qsizetype length) {
  return QByteArray::number(length, 16) + "\r\n" + QByteArray(data, length) + "\r\n";
}

bool NtripCasterProtocol::sameSecret(const QByteArray& a, const QByteArray& b) {
  unsigned diff = static_cast<unsigned>(a.size() ^ b.size());
  const qsizetype n = std::max(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const auto x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
    const auto y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
    diff |= x ^ y;
  }
  return diff == 0;
}
