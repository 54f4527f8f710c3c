// The command-line conventions every tool follows (QCommandLineParser): --help and --version,
// "--opt value" and "--opt=value" alike, and the exit status each tool has always given for a
// command line it does not understand.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The code stays -1 when the tool did not end with a normal exit.
struct ToolResult {
  int code = -1;
  QString out, err;
};

// Each run gets fresh temporary config and data folders, so settings already on the machine cannot
// change results. The tool's files vanish when the function returns, and it may run for up to 120
// s.
ToolResult tool(const QString& name, const QStringList& args) {
  QTemporaryDir store;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", store.path());
  env.insert("XDG_DATA_HOME", store.path());  // melvane-workmode makes its folders there
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(MELVANE_BIN_DIR "/") + name, args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

TEST(ToolCommandLine, HelpVersionAndUnknownOptions) {
  struct Case {
    const char* name;
    // The exit status this tool gives for an option it does not know. It is 1 for melvane-decode,
    // melvane-log and melvane-serve, and 2 for the rest.
    int unknownOptionCode;
  };
  for (const Case c : {Case{"melvane-convert", 2}, Case{"melvane-decode", 1}, Case{"melvane-sim", 2},
                       Case{"melvane-binex", 2}, Case{"ketrova-register", 2}, Case{"melvane-fetch", 2},
                       Case{"melvane-workmode", 2}, Case{"melvane-log", 1}, Case{"melvane-serve", 1}}) {
    SCOPED_TRACE(c.name);
    // A tool that has not been built counts as one failure and is skipped, instead of failing each
    // of its checks.
    if (!QFileInfo::exists(QStringLiteral(MELVANE_BIN_DIR "/") + c.name)) {
      ADD_FAILURE() << "build " << c.name << " first";
      continue;
    }
    const ToolResult help = tool(c.name, {"--help"});
    EXPECT_EQ(help.code, 0);
    // Help may be written to either stream, so both are joined before checking that something was
    // printed.
    EXPECT_FALSE((help.out + help.err).trimmed().isEmpty());
    const ToolResult version = tool(c.name, {"--version"});
    EXPECT_EQ(version.code, 0);
    // Must be exactly the tool's name, a space and the version text, with nothing else on the
    // line.
    EXPECT_EQ(version.out.trimmed(), QString::fromLatin1(c.name) + " " + MELVANE_VERSION_TEXT);
    const ToolResult unknown = tool(c.name, {"--no-such-option"});
    EXPECT_EQ(unknown.code, c.unknownOptionCode) << unknown.err.toStdString();
  }
}

// "--smooth=100" is the same as "--smooth 100" (it used to be refused), and so for every option.
TEST(ToolCommandLine, OptionValuesWithEqualsSign) {
  QTemporaryDir dir;
  const QString input = QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps");
  // The same options are spelled short and spaced here, and long with "=" below; only the output
  // paths a and b differ.
  const ToolResult spaced = tool("melvane-convert", {"-j", "1", "--smooth", "100", "--interval", "5", "-o", dir.filePath("a"), input});
  const ToolResult joined = tool("melvane-convert", {"--jobs=1", "--smooth=100", "--interval=5", "--output=" + dir.filePath("b"), input});
  EXPECT_EQ(spaced.code, 0) << spaced.err.toStdString();
  EXPECT_EQ(joined.code, 0) << joined.err.toStdString();
  EXPECT_TRUE(spaced.out.contains(": 10 epochs")) << spaced.out.toStdString();
  // Each output path is replaced by "X" so the two reports can be compared line for line.
  EXPECT_EQ(QString(joined.out).replace(dir.filePath("b"), "X"), QString(spaced.out).replace(dir.filePath("a"), "X"));
  const ToolResult decode = tool("melvane-decode", {input, "--seconds=3"});
  EXPECT_EQ(decode.code, 0) << decode.err.toStdString();
  // A zero "--seconds" value exits with 1, which shows the value after "=" is parsed and checked,
  // not merely accepted.
  EXPECT_EQ(tool("melvane-decode", {input, "--seconds=0"}).code, 1);
}

}  // namespace
