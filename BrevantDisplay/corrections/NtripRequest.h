#pragma once
// The NTRIP (version 1) texts the program sends to a caster and the reading of its answer to a
// mount-point request. The credentials only ever live in memory: these texts go to the caster
// and nowhere else.
#include <QByteArray>
#include <QString>

class NtripRequest {
 public:
  static QByteArray sourceTableRequest();
  // "user:password" in Base64 (RFC 4648, "=" padded).
  static QByteArray credentials(const QString& user, const QString& password);
  // The request without a GGA line (kept for reconnecting).
  static QByteArray mountPointRequest(const QString& mountPoint, const QString& host, int port,
                                      const QByteArray& credentials);
  // The request with the GGA line the first request carries.
  static QByteArray mountPointRequestWithGga(const QString& mountPoint, const QString& host, int port,
                                             const QByteArray& credentials, const QByteArray& gga);

  // The caster's answer to a mount-point request, read as it arrives.
  enum class Answer {
    Incomplete,    // no complete status line (and headers) yet
    Accepted,      // "... 200 OK": the stream starts at streamOffset
    Unauthorized,  // "401"
    Refused,       // any other answer (an unknown mount point gets the source table)
  };
  // streamOffset: where the correction stream starts in `answer` when Accepted.
  static Answer readAnswer(const QByteArray& answer, qsizetype* streamOffset);
  // An answer that has no status line within this many bytes is refused.
  static constexpr qsizetype kMaxAnswerBytes = 8192;
};
