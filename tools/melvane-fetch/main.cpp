// melvane-fetch: the receiver memory from the command line.
//   melvane-fetch tcp:HOST:PORT|DEVICE[@BAUD] --list | --get ID... [--block] [-o DIR] | --delete ID | --erase
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "FetchConsole.h"
#include "LinkAddress.h"
#include "ToolCommandLine.h"
#include "core/ReceiverFetchSession.h"

namespace {

// Time allowed for the link to open, handed to session.open.
constexpr int kConnectMs = 10000;
// Time allowed for each file list the receiver sends back on refresh: at the start, and after a
// delete or an erase.
constexpr int kAnswerMs = 15000;
// 604,800,000 ms, well inside the int range; passed to download as its time limit.
constexpr int kNoLimitMs = 7 * 24 * 3600 * 1000;  // a download ends by itself (the watchdog gives up)

enum class Action { None, List, Get, Delete, Erase };

// Holds what parse reads; folder defaults to the working folder at start-up and watchdogMs to the
// downloader's own period.
struct Options {
  QString link;
  Action action = Action::None;
  std::vector<std::uint32_t> ids;
  bool block = false;
  bool yes = false;
  QString folder = QDir::currentPath();
  int watchdogMs = FileDownloader::kWatchdogPeriodMs;
  int ackDelayMs = 0;
};

// Reads a decimal file ID into 32 bits; the truncated value is stored even when it does not fit,
// so callers go by the return value, e.g. 4294967296 is stored as 0 and rejected.
bool parseId(const QString& text, std::uint32_t* id) {
  bool ok = false;
  const qulonglong v = text.toULongLong(&ok);
  *id = static_cast<std::uint32_t>(v);
  return ok && v <= 0xFFFFFFFFull;
}

// The command line; false with `error` set when it cannot be used, `exitNow` set when --help or
// --version was answered.
bool parse(const QStringList& args, Options& o, QString& error, bool& exitNow) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "The receiver memory from the command line: lists, downloads, deletes and erases the files a\n"
      "receiver recorded, through the program's own file manager.\n"
      "  melvane-fetch LINK --list\n"
      "  melvane-fetch LINK --get ID... [--block] [-o DIR] [--yes]\n"
      "  melvane-fetch LINK --delete ID [--yes]\n"
      "  melvane-fetch LINK --erase [--yes]\n"
      "--list prints one line per file: ID START STATION SIZE NAME [deleted], then \"free BYTES\".\n"
      "Exit status: 0 done, 1 the receiver or a file failed, 2 a command line it does not understand."));
  const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("list the files in the receiver memory"));
  const QCommandLineOption get(QStringLiteral("get"),
                               QStringLiteral("download the files given by ID (raw data files with the download banner)"));
  const QCommandLineOption del(QStringLiteral("delete"), QStringLiteral("delete a file in the receiver"), QStringLiteral("ID"));
  const QCommandLineOption erase(QStringLiteral("erase"), QStringLiteral("erase the whole receiver memory"));
  const QCommandLineOption block(QStringLiteral("block"),
                                 QStringLiteral("acknowledged blocks: damaged blocks are sent again, a lost link resumes"));
  const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("where the files go (default: the current folder)"), QStringLiteral("DIR"));
  const QCommandLineOption yes(QStringLiteral("yes"),
                               QStringLiteral("answer yes to the questions (overwrite an existing file, delete, erase)"));
  const QCommandLineOption watchdog(QStringLiteral("watchdog"),
                                    QStringLiteral("how often a stalled block download is checked (default 5000)"),
                                    QStringLiteral("MS"));
  const QCommandLineOption ackDelay(QStringLiteral("ack-delay"),
                                    QStringLiteral("pause before each block acknowledgement (default 0: at once; 50 for receivers "
                                                   "that need the write path's pause)"), QStringLiteral("MS"));
  parser.addOptions({list, get, del, erase, block, output, yes, watchdog, ackDelay});
  parser.addPositionalArgument(QStringLiteral("LINK"),
                               QStringLiteral("tcp:HOST:PORT, or a serial device with an optional rate "
                                              "(/dev/ttyUSB0@115200, COM3@9600; 115200 when none is given)"));
  parser.addPositionalArgument(QStringLiteral("ID..."), QStringLiteral("the files of --get"));
  // Run means go on; Answered (help or version) returns true with exitNow set, and any other
  // result returns false with the error parseToolCommandLine gave.
  const ToolCommandLine parsed = parseToolCommandLine(parser, args, "melvane-fetch", error);
  exitNow = parsed == ToolCommandLine::Answered;
  if (parsed != ToolCommandLine::Run) return parsed == ToolCommandLine::Answered;
  // Exactly one action must be given; none, or two such as --list --erase, is a usage error.
  const int actions = int(parser.isSet(list)) + int(parser.isSet(get)) + int(parser.isSet(del)) + int(parser.isSet(erase));
  if (actions != 1) {
    error = QStringLiteral("give one of --list, --get, --delete, --erase");
    return false;
  }
  o.action = parser.isSet(list) ? Action::List : parser.isSet(get) ? Action::Get : parser.isSet(del) ? Action::Delete : Action::Erase;
  QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) {
    error = QStringLiteral("no LINK given");
    return false;
  }
  o.link = positional.takeFirst();
  // --delete takes its ID as the option value; putting it first lets the same loop check it with
  // any positional IDs, so --delete 5 7 yields two IDs and fails the count check below.
  if (o.action == Action::Delete) positional.prepend(parser.value(del));
  for (const QString& text : positional) {
    std::uint32_t id = 0;
    if (!parseId(text, &id)) {
      error = QStringLiteral("bad file ID %1").arg(text);
      return false;
    }
    o.ids.push_back(id);
  }
  // Get needs at least one ID, Delete exactly one, List and Erase none; the message depends only
  // on whether any ID was given.
  if ((o.action == Action::Get && o.ids.empty()) || (o.action == Action::Delete && o.ids.size() != 1) ||
      ((o.action == Action::List || o.action == Action::Erase) && !o.ids.empty())) {
    error = o.ids.empty() ? QStringLiteral("give the file ID(s)") : QStringLiteral("file IDs go with --get or --delete only");
    return false;
  }
  o.block = parser.isSet(block);
  o.yes = parser.isSet(yes);
  if (parser.isSet(output)) o.folder = parser.value(output);
  if (parser.isSet(watchdog)) {
    bool ok = false;
    o.watchdogMs = parser.value(watchdog).toInt(&ok);
    // A zero or negative watchdog period is refused, while an acknowledgement delay of zero is
    // allowed and means no pause.
    if (!ok || o.watchdogMs <= 0) {
      error = QStringLiteral("bad --watchdog");
      return false;
    }
  }
  if (parser.isSet(ackDelay)) {
    bool ok = false;
    o.ackDelayMs = parser.value(ackDelay).toInt(&ok);
    if (!ok || o.ackDelayMs < 0) {
      error = QStringLiteral("bad --ack-delay");
      return false;
    }
  }
  return true;
}

int usageError(const QString& why) {
  std::fprintf(stderr, "melvane-fetch: %s\nmelvane-fetch --help tells how to use it\n", qPrintable(why));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  QString error;
  bool exitNow = false;
  // A parse failure exits with 2; help or version exit 0 only after this check, since parse then
  // returns true.
  if (!parse(app.arguments(), o, error, exitNow)) return usageError(error);
  if (exitNow) return 0;
  // The output folder is checked only for --get, and before any link is opened.
  if (o.action == Action::Get && !QFileInfo(o.folder).isDir()) {
    std::fprintf(stderr, "melvane-fetch: %s is no folder\n", qPrintable(o.folder));
    return 1;
  }
  const QString& link = o.link;
  const std::vector<std::uint32_t>& ids = o.ids;
  const bool block = o.block;
  const bool yes = o.yes;

  LinkAddress address;
  // A link address that does not parse is a usage error, exit 2.
  if (!LinkAddress::parse(link, &address, &error)) return usageError(error);
  // The session opens the link itself: it reopens it when it is lost during a block download.
  ReceiverFetchSession::Target target;
  target.tcp = address.tcp;
  target.host = address.host;
  target.port = address.port;
  target.device = address.device;
  target.baud = address.rate;
  // One console both answers the session's questions and takes the downloader's progress; yes
  // makes it answer without asking.
  FetchConsole console(yes);
  ReceiverFetchSession session(&console);
  // The work folder is made absolute so target paths do not depend on the working folder later.
  session.setWorkFolder(QFileInfo(o.folder).absoluteFilePath());
  session.setWatchdogPeriodMs(o.watchdogMs);
  FileDownloader& files = session.files();
  files.setProgress(&console);
  files.setAcknowledgeDelayMs(o.ackDelayMs);
  if (!session.open(target, kConnectMs, &error)) {
    std::fprintf(stderr, "melvane-fetch: %s\n", qPrintable(error));
    return 1;
  }
  // Every action needs the receiver's file list first; refresh fills files.directory().
  if (!session.refresh(kAnswerMs)) {
    std::fprintf(stderr, "melvane-fetch: the receiver did not send its file list\n");
    return 1;
  }

  switch (o.action) {
    case Action::List:
      // Files without station data show "-" for station and name; the deleted marker is appended
      // with a leading space.
      for (const CZhdFile& f : files.directory().files())
        std::printf("%u %s %s %llu %s%s\n", f.id, qPrintable(f.startText()),
                    f.hasStationData ? qPrintable(f.stationName) : "-", static_cast<unsigned long long>(f.size),
                    f.hasStationData ? qPrintable(f.displayName()) : "-", f.deleted ? " deleted" : "");
      std::printf("free %llu\n", static_cast<unsigned long long>(files.directory().freeBytes()));
      return 0;
    case Action::Get: {
      // IDs missing from the list count as failures but stay in the list handed to download; the
      // loop after it skips them, so each is counted once.
      int failures = 0;
      for (std::uint32_t id : ids)
        if (!files.directory().find(id)) {
          std::fprintf(stderr, "melvane-fetch: no file %u in the receiver\n", id);
          ++failures;
        }
      session.download(ids, block ? FileDownloader::Mode::Block : FileDownloader::Mode::Streamed, kNoLimitMs);
      for (std::uint32_t id : ids) {
        const CZhdFile* f = files.directory().find(id);
        if (!f) continue;
        // Only Completed counts as success; any other status is reported with its text and
        // counted, so one bad file makes the exit status 1.
        if (f->status == CZhdFile::Completed) {
          std::printf("%u %s\n", id, qPrintable(QDir::toNativeSeparators(files.targetPath(*f))));
        } else {
          std::fprintf(stderr, "melvane-fetch: file %u not downloaded: %s\n", id, qPrintable(f->statusText()));
          ++failures;
        }
      }
      // Reopens are reported only in block mode.
      if (block && session.reopens() > 0) std::fprintf(stderr, "melvane-fetch: link reopened %d times\n", session.reopens());
      return failures ? 1 : 0;
    }
    case Action::Delete: {
      const std::uint32_t id = ids.front();
      if (!files.directory().find(id)) {
        std::fprintf(stderr, "melvane-fetch: no file %u in the receiver\n", id);
        return 1;
      }
      // Without --yes the console asks; any answer but yes, including no typed reply, ends with 1
      // and nothing deleted.
      if (!yes && console.ask(QStringLiteral("Delete file %1 in the receiver?").arg(id), IPrompt::YesNo) != IPrompt::AnswerYes)
        return 1;
      files.deleteFiles({id});
      // The list is fetched again to check the result: a file that is gone or now marked deleted
      // counts as done.
      if (!session.refresh(kAnswerMs)) return 1;
      const CZhdFile* f = files.directory().find(id);
      if (f && !f->deleted) {
        std::fprintf(stderr, "melvane-fetch: the receiver still lists file %u\n", id);
        return 1;
      }
      return 0;
    }
    case Action::Erase: {
      if (!files.formatMemory()) return 1;
      // The erase is waited out for up to 600,000 ms, ten minutes, with the session polling
      // erasing().
      if (!session.waitUntil([&] { return !files.erasing(); }, 600000)) {
        std::fprintf(stderr, "melvane-fetch: erasing did not finish\n");
        return 1;
      }
      if (!session.refresh(kAnswerMs)) return 1;
      // After erasing, any entry not marked deleted means the erase did not take.
      for (const CZhdFile& f : files.directory().files())
        if (!f.deleted) {
          std::fprintf(stderr, "melvane-fetch: the receiver still holds files after erasing\n");
          return 1;
        }
      return 0;
    }
    case Action::None: break;
  }
  // Reached only for Action::None, which parse never leaves on success; it exits with the usage
  // status 2.
  return 2;
}
