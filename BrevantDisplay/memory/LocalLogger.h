#pragma once
// Local raw-data logging: asks the receiver for the chosen logs and appends every matching decoded
// message, exactly as received, to a file in the working folder (binary logs into ".cnb", ASCII
// logs and sentences into ".txt"), one file per recording period, each starting with the local-log
// banner.
//
// A surveyor's raw data must survive the laptop dying at any moment: every message is written
// whole, in one unbuffered write of a file opened for it, and a new file gets its banner and first
// message in one write, so a hard stop leaves at most the last message cut. A run never appends to
// or overwrites a file an earlier run wrote: a name already taken on disk gets "_2", "_3" ... before
// the extension.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "decoding/CLogManager.h"

class IWallClock;

class LocalLogger : public IMessageHook {
 public:
  struct Options {
    QString folder;        // the working folder
    int intervalCode = 15;  // receiver sampling interval code (1..60 s, 250..255 for 2..100 Hz)
    int splitHours = 0;     // 0 one file per run; 1, 2, 3, 4, 6, 12 or 24 hours per file
    bool textMode = false;  // ASCII messages into .txt instead of binary messages into .cnb
    QStringList logs;       // the selected log names, in the selection's order
    std::uint32_t serial = 0;
    QByteArray model;
    QString hardwareCode;
  };
  enum class StartResult { Started, InvalidFolder, AlreadyLogging, NoLogs };

  // Raw text to the receiver (not framed).
  using RawWriter = std::function<bool(const QByteArray&)>;
  // clock: nullptr for the computer's clock.
  LocalLogger(RawWriter writer, IWallClock* clock = nullptr);

  // Sends the interface-mode text and the log commands; nothing is sent unless it returns Started.
  StartResult start(const Options& options);
  enum StopMode { UnlogAll, LeaveLogsOn };
  // Ends the run. UnlogAll sends the interface-mode text and the unlog commands for every log the
  // run turned on; LeaveLogsOn sends nothing, so the receiver keeps its output.
  void stop(StopMode mode = UnlogAll);
  // The receiver link is back after a drop: the interface-mode text and the log commands again.
  void linkRestored();
  bool isLogging() const { return m_logging; }

  void onMessage(CLogObject* message) override;
  // One decoded message: its table name, whether it is a binary log, its bytes.
  void record(const QByteArray& name, bool binary, const std::uint8_t* data, std::size_t length);

  const QByteArray& logCommandText() const { return m_logText; }
  const QByteArray& unlogCommandText() const { return m_unlogText; }
  // The file the last message went to (empty before the first).
  const QString& currentFile() const { return m_currentPath; }
  // Every file this run created, in creation order.
  const QStringList& runFiles() const { return m_runFiles; }
  int periodIndex() const { return m_periodIndex; }
  // Seconds since the run started (by the logger's clock); 0 when idle.
  qint64 elapsedSeconds() const;
  int dayNumber() const { return m_dayNumber; }
  // The full path of the file a message went to (the title shows it).
  void setFileHandler(std::function<void(const QString&)> handler) { m_onFile = std::move(handler); }

  // --- The mappings of the receiver settings texts ---
  static const char kInterfaceModeText[];
  // "100 Hz" .. "1 m" to the interval code; unknown text 15.
  static int intervalCodeFromText(const QString& text);
  // Interval code to seconds: 250..255 to 0.5 .. 0.01, any other code itself.
  static double intervalSeconds(int code);
  // "手动", "1小时" .. "12小时", "1天" to 0, 1 .. 12, 24; unknown 0.
  static int splitHoursFromText(const QString& text);
  // The start value of the day number: year and day-of-year digits written together (2013, day 45
  // gives 201345), never a day of year, so the first message decides its period.
  static int dayMarker(const QDate& date);
  // The log and unlog texts for the names (not yet upper-cased).
  static QByteArray logCommands(const QStringList& logs, double intervalSeconds, QByteArray* unlogText);
  // The file name (without folder) for serial number, day number, period index and mode.
  static QString fileName(std::uint32_t serial, int dayNumber, int periodIndex, bool textMode);

 private:
  bool accepts(const QByteArray& name, bool binary) const;
  void choosePeriod(const QDateTime& now);
  QString runPath(const QString& intended);

  RawWriter m_write;
  IWallClock* m_clock;
  Options m_options;
  bool m_logging = false;
  QDateTime m_startedAt;
  int m_periodIndex = 0;
  int m_dayNumber = 0;
  QByteArray m_logText;
  QByteArray m_unlogText;
  QString m_currentPath;
  QStringList m_runFiles;
  // Names of this run's period files to the paths they were given.
  std::map<QString, QString> m_paths;
  std::function<void(const QString&)> m_onFile;
};
