#pragma once
// The caster's side of NTRIP versions 1 and 2: reading a client's request header, checking its
// HTTP Basic credentials, and the answers (source table, stream start, refusals). Version 2 data
// goes out in HTTP/1.1 chunks; version 1 data follows "ICY 200 OK" unframed.
#include <QByteArray>
#include <QString>

class NtripCasterProtocol {
 public:
  // A request header is at most this long; a longer one is refused.
  static constexpr qsizetype kMaxHeader = 8192;

  struct Request {
    bool version2 = false;   // "Ntrip-Version: Ntrip/2.0" was sent
    QString mount;           // the path without its leading '/', empty for the source table
    QByteArray user;         // from "Authorization: Basic ..."; empty when none was sent
    QByteArray password;
    bool hasCredentials = false;
  };
  enum class Parse { Incomplete, Malformed, Complete };

  // Reads the request header at the start of `buffer` (request line and fields up to the blank
  // line). `headerLength` is where the client's further bytes start.
  static Parse parse(const QByteArray& buffer, Request* request, qsizetype* headerLength);

  // What the caster does with a complete request.
  enum class Decision { SourceTable, Stream, Unauthorized, NotFound };
  static Decision decide(const Request& request, const QString& mount, const QByteArray& user,
                         const QByteArray& password);

  // The source table record of the one mount point, "STR;MOUNT;...", ending in CR LF.
  static QByteArray sourceTableRecord(const QString& mount);
  static QByteArray sourceTableAnswer(const QString& mount, bool version2);
  static QByteArray streamAnswer(bool version2);
  static QByteArray unauthorizedAnswer(const QString& mount, bool version2);
  static QByteArray notFoundAnswer(bool version2);
  static QByteArray badRequestAnswer();
  // One HTTP/1.1 chunk of data (version 2).
  static QByteArray chunk(const char* data, qsizetype length);

  // Compares secrets in time that does not depend on where they first differ.
  static bool sameSecret(const QByteArray& a, const QByteArray& b);
};
