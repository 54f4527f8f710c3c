// melvane-binex on bad input: a clear message, exit status 1 (2 for a command line it does not
// understand), and nothing under the output's name; an output that existed before stays as it was.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BinexRoundTrip.h"

namespace {
using namespace binextest;

const QString kData = QStringLiteral(MELVANE_SHARED_DATA);

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

const QByteArray kObsHeaderLine =
    "     2.10           OBSERVATION DATA    G (GPS)             RINEX VERSION / TYPE\n";

TEST(BinexTool, BadInputGivesAMessageAndNoOutput) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A cut observation file: the header and the first epoch's line, then half a satellite's values.
  const QByteArray obs = readAll(kData + "/07590920.05o");
  const qsizetype epoch = obs.indexOf(" 05  4  2  0  0 30.0000000");
  ASSERT_GT(epoch, 0);
  write(dir.filePath("cut.05o"), obs.left(epoch + 100));
  // A line longer than any RINEX line, and a gigabyte without a line end (sparse: no disk used).
  write(dir.filePath("long.05o"), kObsHeaderLine + QByteArray(100000, 'x') + "\n");
  write(dir.filePath("giga.05o"), kObsHeaderLine);
  {
    QFile giga(dir.filePath("giga.05o"));
    ASSERT_TRUE(giga.resize(kObsHeaderLine.size() + (qint64{1} << 30)));
  }
  write(dir.filePath("empty.05n"), "     2.10           N: GPS NAV DATA                         RINEX VERSION / TYPE\n"
                                   "                                                            END OF HEADER\n");
  struct Case {
    const char* name;
    QStringList args;  // %1: the folder
    const char* message;
  };
  const QString d = dir.path();
  const Case cases[] = {
      {"not RINEX", {"+out", d + "/a.tmp", kData + "/oemv_200911218.gps"}, "is not a RINEX observation or navigation file"},
      {"not RINEX, second step", {"+binex", "+", "+out", d + "/a.bnx", kData + "/cres_20080526_a.bin"}, "is not a RINEX"},
      {"cut short", {"+out", d + "/a.tmp", d + "/cut.05o"}, "cut short"},
      {"cut short, second step", {"+binex", "+", "+out", d + "/a.bnx", d + "/cut.05o"}, "cut short"},
      {"long line", {"+out", d + "/a.tmp", d + "/long.05o"}, "longer than 1024 characters"},
      {"gigabyte line", {"+binex", "+", "+out", d + "/a.bnx", d + "/giga.05o"}, "line 2 holds binary data"},
      {"no ephemeris", {"+binex", "+", "+out", d + "/a.bnx", d + "/empty.05n"}, "holds no GPS, GLONASS, Galileo or BeiDou ephemeris"},
      {"missing", {"+out", d + "/a.tmp", d + "/missing.05o"}, "cannot open"},
      {"output is the input", {"+out", kData + "/07590920.05o", kData + "/07590920.05o"}, "is the input file"},
      {"output is the input, second step", {"+binex", "+", "+out", d + "/cut.05o", d + "/./cut.05o"}, "is the input file"},
  };
  const QByteArray cutBefore = readAll(d + "/cut.05o");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QElapsedTimer t;
    t.start();
    const ToolRun r = binex(c.args);
    // No input is read further than its first bad line: a bound a loaded machine running the
    // sanitizer build keeps. The figure is bench_binex_refusals.
    EXPECT_LT(t.elapsed(), 60000);
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("melvane-binex: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(d + "/a.tmp"));
    EXPECT_FALSE(QFile::exists(d + "/a.bnx"));
  }
  EXPECT_EQ(readAll(d + "/cut.05o"), cutBefore);
  EXPECT_EQ(QDir(d).entryList(QDir::Files).size(), 4) << "no temporary file is left behind";
}

// A failed conversion leaves an output of an earlier run as it was.
TEST(BinexTool, FailureKeepsAnEarlierOutput) {
  QTemporaryDir dir;
  write(dir.filePath("x.bnx"), "earlier");
  const ToolRun r = binex({"+binex", "+", "+out", dir.filePath("x.bnx"), kData + "/oemv_200911218.gps"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(readAll(dir.filePath("x.bnx")), QByteArray("earlier"));
}

TEST(BinexTool, CommandLines) {
  struct Case {
    QStringList args;
    int code;
    const char* text;  // in standard output (0) or error (2)
  };
  const Case cases[] = {
      {{"--help"}, 0, "+binex + +out OUTPUT TMP"},
      {{"--version"}, 0, "melvane-binex "},
      {{}, 2, "want +out TMP INPUT"},
      {{"+out", "a"}, 2, "want +out TMP INPUT"},
      {{"+binex", "+out", "a", "b"}, 2, "want +out TMP INPUT"},
      {{"--frobnicate"}, 2, "Unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ToolRun r = binex(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE((c.code == 0 ? r.out : r.err).contains(QString::fromLatin1(c.text))) << r.out.toStdString() << r.err.toStdString();
  }
}

// Paths with blanks, as the dialog passes them.
TEST(BinexTool, PathsWithBlanks) {
  QTemporaryDir dir;
  const QString input = dir.filePath("my obs 0450.13o");
  ASSERT_TRUE(QFile::copy(kData + "/30400920.05o", input));
  const ToolRun a = binex({"+out", input + ".tmp", input});
  ASSERT_EQ(a.code, 0) << a.err.toStdString();
  const ToolRun b = binex({"+binex", "+", "+out", input + ".bnx", input + ".tmp"});
  ASSERT_EQ(b.code, 0) << b.err.toStdString();
  EXPECT_TRUE(b.out.contains("120 epochs") || b.out.contains(" epochs in ")) << b.out.toStdString();
  EXPECT_GT(QFileInfo(input + ".bnx").size(), 1000);
  EXPECT_EQ(readAll(input + ".bnx").at(0), char(0xE2));
}

}  // namespace
