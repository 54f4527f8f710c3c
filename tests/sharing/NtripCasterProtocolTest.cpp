// The caster's reading of client requests and its answers, and the address allow-list.
#include <gtest/gtest.h>

#include "sharing/AddressAllowList.h"
#include "sharing/NtripCasterProtocol.h"

namespace {

using Parse = NtripCasterProtocol::Parse;
using Decision = NtripCasterProtocol::Decision;

QByteArray basic(const char* pair) { return "Authorization: Basic " + QByteArray(pair).toBase64() + "\r\n"; }

struct RequestCase {
  const char* name;
  QByteArray request;
  Parse parse;
  Decision decision;
  bool version2;
};

TEST(NtripCasterProtocol, ReadsRequestsAndDecides) {
  const QByteArray v2 = "Ntrip-Version: Ntrip/2.0\r\n";
  const RequestCase cases[] = {
      {"v1 stream", "GET /M1 HTTP/1.0\r\nUser-Agent: NTRIP x\r\n" + basic("u:p w:d") + "\r\n", Parse::Complete, Decision::Stream, false},
      {"v2 stream", "GET /M1 HTTP/1.1\r\nHost: h\r\n" + v2 + basic("u:p w:d") + "\r\n", Parse::Complete, Decision::Stream, true},
      {"bare line feeds", "GET /M1 HTTP/1.0\n" + basic("u:p w:d").replace("\r", "") + "\n", Parse::Complete, Decision::Stream, false},
      {"wrong password", "GET /M1 HTTP/1.0\r\n" + basic("u:p w:x") + "\r\n", Parse::Complete, Decision::Unauthorized, false},
      {"password prefix", "GET /M1 HTTP/1.0\r\n" + basic("u:p w") + "\r\n", Parse::Complete, Decision::Unauthorized, false},
      {"wrong user", "GET /M1 HTTP/1.0\r\n" + basic("v:p w:d") + "\r\n", Parse::Complete, Decision::Unauthorized, false},
      {"no credentials", "GET /M1 HTTP/1.0\r\n\r\n", Parse::Complete, Decision::Unauthorized, false},
      {"not base64", "GET /M1 HTTP/1.0\r\nAuthorization: Basic !!!\r\n\r\n", Parse::Complete, Decision::Unauthorized, false},
      {"other scheme", "GET /M1 HTTP/1.0\r\nAuthorization: Digest " + QByteArray("u:p w:d").toBase64() + "\r\n\r\n",
       Parse::Complete, Decision::Unauthorized, false},
      {"source table", "GET / HTTP/1.0\r\n\r\n", Parse::Complete, Decision::SourceTable, false},
      {"unknown mount v1", "GET /X HTTP/1.0\r\n" + basic("u:p w:d") + "\r\n", Parse::Complete, Decision::SourceTable, false},
      {"unknown mount v2", "GET /X HTTP/1.1\r\n" + v2 + basic("u:p w:d") + "\r\n", Parse::Complete, Decision::NotFound, true},
      {"header not ended", "GET /M1 HTTP/1.0\r\n", Parse::Incomplete, Decision::Stream, false},
      {"source's request", "SOURCE pw /M1\r\n\r\n", Parse::Malformed, Decision::Stream, false},
      {"no protocol", "GET /M1\r\n\r\n", Parse::Malformed, Decision::Stream, false},
      {"header too long", "GET /M1 HTTP/1.0\r\nX: " + QByteArray(9000, 'a'), Parse::Malformed, Decision::Stream, false},
      {"binary noise", QByteArray("\x00\xff\r\n\r\n", 6), Parse::Malformed, Decision::Stream, false},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    NtripCasterProtocol::Request request;
    qsizetype length = 0;
    ASSERT_EQ(NtripCasterProtocol::parse(c.request, &request, &length), c.parse);
    if (c.parse != Parse::Complete) continue;
    EXPECT_EQ(length, c.request.size());
    EXPECT_EQ(request.version2, c.version2);
    EXPECT_EQ(NtripCasterProtocol::decide(request, QStringLiteral("M1"), "u", "p w:d"), c.decision);
  }
}

TEST(NtripCasterProtocol, NeverStreamsWithoutAConfiguredSecret) {
  NtripCasterProtocol::Request request;
  qsizetype length = 0;
  ASSERT_EQ(NtripCasterProtocol::parse("GET /M1 HTTP/1.0\r\n" + basic(":") + "\r\n", &request, &length), Parse::Complete);
  EXPECT_EQ(NtripCasterProtocol::decide(request, QStringLiteral("M1"), "", ""), Decision::Unauthorized);
}

TEST(NtripCasterProtocol, AnswersAsClientsExpect) {
  EXPECT_EQ(NtripCasterProtocol::streamAnswer(false), "ICY 200 OK\r\n\r\n");
  const QByteArray v2 = NtripCasterProtocol::streamAnswer(true);
  EXPECT_TRUE(v2.startsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(v2.contains("Transfer-Encoding: chunked\r\n"));
  EXPECT_TRUE(v2.endsWith("\r\n\r\n"));
  EXPECT_TRUE(NtripCasterProtocol::unauthorizedAnswer(QStringLiteral("M1"), false).startsWith("HTTP/1.0 401 Unauthorized\r\n"));
  EXPECT_TRUE(NtripCasterProtocol::unauthorizedAnswer(QStringLiteral("M1"), true).startsWith("HTTP/1.1 401 Unauthorized\r\n"));

  // The source table's length field counts exactly its body.
  for (const bool version2 : {false, true}) {
    const QByteArray table = NtripCasterProtocol::sourceTableAnswer(QStringLiteral("M1"), version2);
    const qsizetype bodyAt = table.indexOf("\r\n\r\n") + 4;
    const QByteArray body = table.mid(bodyAt);
    EXPECT_TRUE(table.contains("Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
    EXPECT_TRUE(body.startsWith("STR;M1;M1;"));
    EXPECT_TRUE(body.endsWith("ENDSOURCETABLE\r\n"));
    EXPECT_EQ(body.left(body.indexOf('\n')).count(';'), 18);  // STR and its 18 fields
  }
  EXPECT_EQ(NtripCasterProtocol::chunk("abc\r\n", 5), "5\r\nabc\r\n\r\n");
  EXPECT_EQ(NtripCasterProtocol::chunk(QByteArray(300, 'x').constData(), 300).left(5), "12c\r\n");
}

TEST(AddressAllowList, TakesAddressesAndSubnets) {
  AddressAllowList list;
  QString error;
  EXPECT_TRUE(list.allows(QHostAddress(QStringLiteral("8.8.8.8"))));  // empty: everyone
  ASSERT_TRUE(list.parse(QStringLiteral("192.168.1.0/24, 127.0.0.1 ::1\n10.1.2.3"), &error)) << error.toStdString();
  EXPECT_EQ(list.entries(), QStringList({"192.168.1.0/24", "127.0.0.1", "::1", "10.1.2.3"}));
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {
      {"192.168.1.77", true}, {"192.168.2.1", false}, {"127.0.0.1", true}, {"127.0.0.2", false},
      {"::1", true},          {"::ffff:192.168.1.5", true}, {"::ffff:10.1.2.3", true}, {"10.1.2.4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list.allows(QHostAddress(QString::fromLatin1(c.address))), c.allowed) << c.address;

  EXPECT_FALSE(list.parse(QStringLiteral("127.0.0.1, example.org"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("example.org")));
  EXPECT_EQ(list.entries().size(), 4);  // unchanged by the refused text
  EXPECT_FALSE(list.parse(QStringLiteral("10.0.0.0/40"), &error));
}

}  // namespace
