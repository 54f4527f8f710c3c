#include "corrections/NtripRequest.h"

namespace {
constexpr char kUserAgent[] = "User-Agent: NTRIP Brevant Receiver Utility\r\n";
}

QByteArray NtripRequest::sourceTableRequest() {
  return QByteArray("GET / HTTP/1.1\r\n") + kUserAgent +
         "Accept: */*\r\nConnection: close\r\nAuthorization: Basic \r\n\r\n";
}

QByteArray NtripRequest::credentials(const QString& user, const QString& password) {
  return (user.toUtf8() + ':' + password.toUtf8()).toBase64();
}

QByteArray NtripRequest::mountPointRequest(const QString& mountPoint, const QString& host, int port,
                                           const QByteArray& credentials) {
  return "GET /" + mountPoint.toUtf8() + " HTTP/1.1\r\nHost: " + host.toUtf8() + ':' + QByteArray::number(port) +
         "\r\nConnection: keep-alive\r\n" + kUserAgent + "Authorization: Basic " + credentials + "\r\n\r\n";
}

QByteArray NtripRequest::mountPointRequestWithGga(const QString& mountPoint, const QString& host, int port,
                                                  const QByteArray& credentials, const QByteArray& gga) {
  return mountPointRequest(mountPoint, host, port, credentials) + gga + "\r\n";
}

NtripRequest::Answer NtripRequest::readAnswer(const QByteArray& answer, qsizetype* streamOffset) {
  const qsizetype lineEnd = answer.indexOf("\r\n");
  if (lineEnd < 0) return answer.size() > kMaxAnswerBytes ? Answer::Refused : Answer::Incomplete;
  const QByteArray status = answer.left(lineEnd);
  // A source table is the caster's answer to an unknown mount point, although it reads "200 OK".
  if (status.startsWith("SOURCETABLE")) return Answer::Refused;
  if (status.endsWith("200 OK")) {
    qsizetype start = lineEnd + 2;
    // An HTTP answer carries header lines up to an empty line; a version 1 "ICY" answer does not.
    if (status.startsWith("HTTP/")) {
      const qsizetype headersEnd = answer.indexOf("\r\n\r\n", lineEnd);
      if (headersEnd < 0) return answer.size() > kMaxAnswerBytes ? Answer::Refused : Answer::Incomplete;
      start = headersEnd + 4;
    }
    if (streamOffset) *streamOffset = start;
    return Answer::Accepted;
  }
  if (status.contains(" 401")) return Answer::Unauthorized;
  return Answer::Refused;
}
