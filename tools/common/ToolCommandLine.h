#pragma once
// The options every command-line tool shares, --help and --version, answered the same way by each.
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

enum class ToolCommandLine {
  Run,       // go on with the parsed options
  Answered,  // --help or --version was printed: exit 0
  Failed     // the command line cannot be used: `error` says why
};

// Adds --help and --version to `parser` and parses `args`; `name` is the tool's name as printed.
inline ToolCommandLine parseToolCommandLine(QCommandLineParser& parser, const QStringList& args, const char* name,
                                            QString& error) {
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  if (!parser.parse(args)) {
    error = parser.errorText();
    return ToolCommandLine::Failed;
  }
  if (parser.isSet(help)) {
    // The usage line names the tool, not the path it was started by.
    QString text = parser.helpText();
    if (!args.isEmpty()) text.replace(args.constFirst(), QString::fromLatin1(name));
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return ToolCommandLine::Answered;
  }
  if (parser.isSet(version)) {
    std::printf("%s %s\n", name, MELVANE_VERSION);
    return ToolCommandLine::Answered;
  }
  return ToolCommandLine::Run;
}
