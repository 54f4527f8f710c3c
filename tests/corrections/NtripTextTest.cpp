// The source table parser, the request texts with their Base64 credentials, and the reading of a
// caster's answer to a mount-point request.
#include <gtest/gtest.h>

#include "corrections/NtripRequest.h"
#include "corrections/NtripSourceTable.h"
#include "links/ReconnectBackoff.h"

namespace {

// Only STR lines become records; the CAS and NET lines are dropped, and a line may end in CRLF, LF
// or a lone CR.
TEST(SourceTable, RecordsKeepEmptyFieldsAndSortByMountPoint) {
  const QByteArray text =
      "SOURCETABLE 200 OK\r\nCAS;caster;2101;x\r\n"
      "STR;ZED;;RTCM 3.2;1004(1);2;GPS;NET;DEU;50.10;8.60;1;0;gen;none;B;N;9600;extra\n"
      "STR;Abc;Id;RTCM 2.3\r"
      "STR;abc;Id2;CMR\r\n"
      "NET;x\r\nENDSOURCETABLE\r\n";
  // Each record is split on semicolons with empty fields kept, so ZED's record holds an empty
  // string at index 2.
  const QList<QStringList> r = NtripSourceTable::parseRecords(text);
  ASSERT_EQ(r.size(), 3);
  // Byte-wise order: upper case before lower case.
  EXPECT_EQ(r[0][1], "Abc");
  EXPECT_EQ(r[1][1], "ZED");
  EXPECT_EQ(r[2][1], "abc");
  // An empty identifier still leaves the format in its column.
  const auto& cols = NtripSourceTable::columns();
  ASSERT_EQ(cols.size(), 15);
  EXPECT_STREQ(cols[2].heading, "Format");
  // A column's field is an index into the record: the Identifier column reads index 2 and Format
  // reads index 3.
  EXPECT_EQ(NtripSourceTable::field(r[1], cols[1].field), "");
  EXPECT_EQ(NtripSourceTable::field(r[1], cols[2].field), "RTCM 3.2");
  // Index 17 of ZED's record is 9600; the extra field at index 18 is kept but shown in no column.
  EXPECT_EQ(NtripSourceTable::field(r[1], cols[14].field), "9600");
  // Short records give empty cells, not a crash.
  EXPECT_EQ(NtripSourceTable::field(r[0], cols[14].field), "");
  // A negative index is handled like one past the end.
  EXPECT_EQ(NtripSourceTable::field(r[0], -1), "");
}

TEST(SourceTable, ColumnsAsTheListShowsThem) {
  const char* headings[] = {"Mount Point", "Identifier", "Format", "Carrier", "System", "Network", "Country",
                            "Latitude", "Longitude", "Nmea", "Solution", "Generator", "Authentication",
                            "Fee", "Bitrate"};
  // The columns skip record indices 0, 4 and 14, so the record tag and those two fields are never
  // shown.
  const int fields[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17};
  const int widths[] = {100, 70, 70, 60, 60, 60, 60, 70, 70, 50, 45, 70, 50, 50, 80};
  const auto& cols = NtripSourceTable::columns();
  for (int i = 0; i < 15; ++i) {
    EXPECT_STREQ(cols[i].heading, headings[i]);
    EXPECT_EQ(cols[i].field, fields[i]);
    EXPECT_EQ(cols[i].width, widths[i]);
  }
}

TEST(SourceTable, CollectsAcrossReadsUntilTheEndMarkerAndBoundsTheText) {
  NtripSourceTable t;
  // The marker cut between two reads still completes the table.
  EXPECT_EQ(t.append("STR;A;\r\nENDSOURCE", 17), NtripSourceTable::State::Waiting);
  EXPECT_EQ(t.append("TABLE\r\n", 7), NtripSourceTable::State::Complete);
  // takeRecords hands over the records and resets the collector: its size returns to zero and its
  // state to Waiting, ready for the next table.
  const auto r = t.takeRecords();
  ASSERT_EQ(r.size(), 1);
  // The trailing semicolon leaves an empty third field.
  EXPECT_EQ(r[0], (QStringList{"STR", "A", ""}));
  EXPECT_EQ(t.size(), 0);
  EXPECT_EQ(t.state(), NtripSourceTable::State::Waiting);

  // A table that never ends stops at the bound with its text dropped.
  const QByteArray chunk(64 * 1024, 'S');
  NtripSourceTable::State s = NtripSourceTable::State::Waiting;
  int chunks = 0;
  while (s == NtripSourceTable::State::Waiting && chunks < 1000) {
    s = t.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    ++chunks;
  }
  EXPECT_EQ(s, NtripSourceTable::State::TooLarge);
  // TooLarge comes only from the append that takes the text past kMaxTableBytes: with a bound of
  // exactly four chunks the fourth append still waits and the fifth is refused.
  EXPECT_EQ(chunks, NtripSourceTable::kMaxTableBytes / chunk.size() + 1);
  EXPECT_EQ(t.size(), 0);
  t.clear();
  // After clear, a null pointer with a nonzero length is taken as nothing and leaves the collector
  // waiting.
  EXPECT_EQ(t.append(nullptr, 3), NtripSourceTable::State::Waiting);
}

TEST(NtripTexts, RequestsByteForByte) {
  // The source-table request carries an empty Basic authorization and asks the caster to close the
  // connection.
  EXPECT_EQ(NtripRequest::sourceTableRequest(),
            "GET / HTTP/1.1\r\nUser-Agent: NTRIP Brevant Receiver Utility\r\nAccept: */*\r\nConnection: close\r\n"
            "Authorization: Basic \r\n\r\n");
  const QByteArray c = NtripRequest::credentials("user", "secret");
  EXPECT_EQ(c, "dXNlcjpzZWNyZXQ=");
  // With a GGA sentence, the sentence and a CRLF follow the blank line that ends the header;
  // without one, the request stops at that blank line.
  EXPECT_EQ(NtripRequest::mountPointRequestWithGga("RTCM3", "caster.example", 2101, c, "$GPGGA,1"),
            "GET /RTCM3 HTTP/1.1\r\nHost: caster.example:2101\r\nConnection: keep-alive\r\n"
            "User-Agent: NTRIP Brevant Receiver Utility\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n$GPGGA,1\r\n");
  EXPECT_EQ(NtripRequest::mountPointRequest("RTCM3", "caster.example", 2101, c),
            "GET /RTCM3 HTTP/1.1\r\nHost: caster.example:2101\r\nConnection: keep-alive\r\n"
            "User-Agent: NTRIP Brevant Receiver Utility\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n");
}

TEST(NtripTexts, Base64PadsToFourCharacters) {
  // RFC 4648 test vectors, as "user:password" pairs: "f" + ":" ...
  struct Case { const char* user; const char* password; const char* encoded; } cases[] = {
      {"", "", "Og=="}, {"f", "", "Zjo="}, {"fo", "o", "Zm86bw=="}, {"foo", "bar", "Zm9vOmJhcg=="},
      {"a", "bc", "YTpiYw=="}, {"ab", "cd", "YWI6Y2Q="}};
  // Each pair is joined with a colon before encoding, so two empty strings still encode one byte;
  // padding follows length modulo 3: "f:" is 2 bytes and gets one '=', "foo:bar" is 7 and gets
  // two.
  for (const Case& k : cases) EXPECT_EQ(NtripRequest::credentials(k.user, k.password), k.encoded) << k.user;
}

// streamStart is where stream data begins: 12 after the ICY line and its CRLF, 44 after the HTTP
// 200 header, which counts as accepted only once its blank line arrives.
TEST(NtripTexts, CasterAnswers) {
  struct Case {
    QByteArray answer;
    NtripRequest::Answer kind;
    qsizetype streamStart;
  } cases[] = {
      {"ICY 200 OK\r\n\xd3\x00", NtripRequest::Answer::Accepted, 12},
      {"ICY 200 OK\r\n", NtripRequest::Answer::Accepted, 12},
      {"ICY 200 OK", NtripRequest::Answer::Incomplete, 0},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\n\r\nDATA", NtripRequest::Answer::Accepted, 44},
      {"HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\n", NtripRequest::Answer::Incomplete, 0},
      {"HTTP/1.0 401 Unauthorized\r\n", NtripRequest::Answer::Unauthorized, 0},
      {"SOURCETABLE 200 OK\r\n", NtripRequest::Answer::Refused, 0},
      {"HTTP/1.1 404 Not Found\r\n", NtripRequest::Answer::Refused, 0},
      {"\r\n", NtripRequest::Answer::Refused, 0},
      {QByteArray(8193, 'x'), NtripRequest::Answer::Refused, 0},
      {QByteArray(8192, 'x'), NtripRequest::Answer::Incomplete, 0},
  };
  // An incomplete answer of 8192 bytes still waits for more; one byte beyond that refuses it.
  for (const Case& c : cases) {
    qsizetype start = 0;
    EXPECT_EQ(NtripRequest::readAnswer(c.answer, &start), c.kind) << c.answer.left(40).constData();
    if (c.kind == NtripRequest::Answer::Accepted) {
      EXPECT_EQ(start, c.streamStart) << c.answer.left(40).constData();
    }
  }
}

// Each call doubles the wait from one second up to a cap of 64 seconds; reset starts the doubling
// again from one second.
TEST(Backoff, DoublesToSixtyFourSecondsAndStartsAgainAfterData) {
  ReconnectBackoff b;
  std::vector<int> waits;
  for (int i = 0; i < 9; ++i) waits.push_back(b.nextDelayMs());
  EXPECT_EQ(waits, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 32000, 64000, 64000, 64000}));
  b.reset();
  EXPECT_EQ(b.nextDelayMs(), 1000);
}

}  // namespace
