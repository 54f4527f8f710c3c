// melvane-fetch: the receiver memory from the command line.
//   melvane-fetch tcp:HOST:PORT|DEVICE[@BAUD] --list | --get ID... [--block] [-o DIR] | --delete ID | --erase
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "FetchConsole.h"
#include "memory/ReceiverFetchSession.h"

namespace {

constexpr int kConnectMs = 10000;
constexpr int kAnswerMs = 15000;
constexpr int kNoLimitMs = 7 * 24 * 3600 * 1000;  // a download ends by itself (the watchdog gives up)

const char kUsage[] =
    "usage: melvane-fetch LINK --list\n"
    "       melvane-fetch LINK --get ID... [--block] [-o DIR] [--yes]\n"
    "       melvane-fetch LINK --delete ID [--yes]\n"
    "       melvane-fetch LINK --erase [--yes]\n"
    "LINK: tcp:HOST:PORT, or a serial device with an optional rate (/dev/ttyUSB0@115200, COM3@9600)\n"
    "  --list         the files in the receiver memory: ID START STATION SIZE NAME [deleted]\n"
    "  --get ID...    download the files (raw data files with the download banner) into DIR\n"
    "  --block        acknowledged blocks: damaged blocks are sent again, a lost link resumes\n"
    "  -o DIR         where the files go (default: the current folder)\n"
    "  --delete ID    delete a file in the receiver\n"
    "  --erase        erase the whole receiver memory\n"
    "  --yes          answer yes to the questions (overwrite an existing file, erase)\n"
    "  --watchdog MS  how often a stalled block download is checked (default 5000)\n"
    "  --ack-delay MS pause before each block acknowledgement (default 50, the write path's pause)\n";

int usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "melvane-fetch: %s\n", why);
  std::fputs(kUsage, why ? stderr : stdout);
  return 2;
}

bool parseId(const QString& text, std::uint32_t* id) {
  bool ok = false;
  const qulonglong v = text.toULongLong(&ok);
  *id = static_cast<std::uint32_t>(v);
  return ok && v <= 0xFFFFFFFFull;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.contains("--help") || args.contains("-h")) return usage();
  const QString link = args.takeFirst();
  enum { None, List, Get, Delete, Erase } action = None;
  std::vector<std::uint32_t> ids;
  bool block = false, yes = false;
  QString folder = QDir::currentPath();
  int watchdogMs = FileDownloader::kWatchdogPeriodMs;
  int ackDelayMs = 50;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto setAction = [&](decltype(action) x) {
      if (action != None && action != x) return false;
      action = x;
      return true;
    };
    if (a == "--list") {
      if (!setAction(List)) return usage("give one of --list, --get, --delete, --erase");
    } else if (a == "--get" || a == "--delete") {
      if (!setAction(a == "--get" ? Get : Delete)) return usage("give one of --list, --get, --delete, --erase");
      while (i + 1 < args.size() && !args[i + 1].startsWith('-')) {
        std::uint32_t id = 0;
        if (!parseId(args[++i], &id)) return usage(qPrintable(QStringLiteral("bad file ID %1").arg(args[i])));
        ids.push_back(id);
      }
    } else if (a == "--erase") {
      if (!setAction(Erase)) return usage("give one of --list, --get, --delete, --erase");
    } else if (a == "--block") {
      block = true;
    } else if (a == "--yes") {
      yes = true;
    } else if (a == "-o" && i + 1 < args.size()) {
      folder = args[++i];
    } else if (a == "--watchdog" && i + 1 < args.size()) {
      watchdogMs = args[++i].toInt();
      if (watchdogMs <= 0) return usage("bad --watchdog");
    } else if (a == "--ack-delay" && i + 1 < args.size()) {
      bool ok = false;
      ackDelayMs = args[++i].toInt(&ok);
      if (!ok || ackDelayMs < 0) return usage("bad --ack-delay");
    } else {
      return usage(qPrintable(QStringLiteral("unknown argument %1").arg(a)));
    }
  }
  if (action == None) return usage("give one of --list, --get, --delete, --erase");
  if ((action == Get && ids.empty()) || (action == Delete && ids.size() != 1)) return usage("give the file ID(s)");
  if (action == Get && !QFileInfo(folder).isDir()) {
    std::fprintf(stderr, "melvane-fetch: %s is no folder\n", qPrintable(folder));
    return 1;
  }

  ReceiverFetchSession::Target target;
  QString error;
  if (!ReceiverFetchSession::parseTarget(link, &target, &error)) return usage(qPrintable(error));
  FetchConsole console(yes);
  ReceiverFetchSession session(&console);
  session.setWorkFolder(QFileInfo(folder).absoluteFilePath());
  session.setWatchdogPeriodMs(watchdogMs);
  FileDownloader& files = session.files();
  files.setProgress(&console);
  files.setAcknowledgeDelayMs(ackDelayMs);
  if (!session.open(target, kConnectMs, &error)) {
    std::fprintf(stderr, "melvane-fetch: %s\n", qPrintable(error));
    return 1;
  }
  if (!session.refresh(kAnswerMs)) {
    std::fprintf(stderr, "melvane-fetch: the receiver did not send its file list\n");
    return 1;
  }

  switch (action) {
    case List:
      for (const CZhdFile& f : files.directory().files())
        std::printf("%u %s %s %llu %s%s\n", f.id, qPrintable(f.startText()),
                    f.hasStationData ? qPrintable(f.stationName) : "-", static_cast<unsigned long long>(f.size),
                    f.hasStationData ? qPrintable(f.displayName()) : "-", f.deleted ? " deleted" : "");
      std::printf("free %llu\n", static_cast<unsigned long long>(files.directory().freeBytes()));
      return 0;
    case Get: {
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
        if (f->status == CZhdFile::Completed) {
          std::printf("%u %s\n", id, qPrintable(QDir::toNativeSeparators(files.targetPath(*f))));
        } else {
          std::fprintf(stderr, "melvane-fetch: file %u not downloaded: %s\n", id, qPrintable(f->statusText()));
          ++failures;
        }
      }
      if (block && session.reopens() > 0) std::fprintf(stderr, "melvane-fetch: link reopened %d times\n", session.reopens());
      return failures ? 1 : 0;
    }
    case Delete: {
      const std::uint32_t id = ids.front();
      if (!files.directory().find(id)) {
        std::fprintf(stderr, "melvane-fetch: no file %u in the receiver\n", id);
        return 1;
      }
      if (!yes && console.ask(QStringLiteral("Delete file %1 in the receiver?").arg(id), IPrompt::YesNo) != IPrompt::AnswerYes)
        return 1;
      files.deleteFiles({id});
      if (!session.refresh(kAnswerMs)) return 1;
      const CZhdFile* f = files.directory().find(id);
      if (f && !f->deleted) {
        std::fprintf(stderr, "melvane-fetch: the receiver still lists file %u\n", id);
        return 1;
      }
      return 0;
    }
    case Erase: {
      if (!files.formatMemory()) return 1;
      if (!session.waitUntil([&] { return !files.erasing(); }, 600000)) {
        std::fprintf(stderr, "melvane-fetch: erasing did not finish\n");
        return 1;
      }
      if (!session.refresh(kAnswerMs)) return 1;
      for (const CZhdFile& f : files.directory().files())
        if (!f.deleted) {
          std::fprintf(stderr, "melvane-fetch: the receiver still holds files after erasing\n");
          return 1;
        }
      return 0;
    }
    case None: break;
  }
  return 2;
}
