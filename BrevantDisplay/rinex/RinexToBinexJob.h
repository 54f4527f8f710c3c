#pragma once
// The "Rinex > Binex" conversion (command 32875) without its window: the two converter runs
//   melvane-binex +out "TMP" "INPUT"              (rewrite the input as a normalised RINEX file)
//   melvane-binex +binex + +out "OUTPUT" "TMP"    (convert that file into BINEX)
// started one after the other as separate processes whose output (standard output and error
// together) is collected for the log; the interface thread is never blocked. The converter is the
// program's own melvane-binex, found beside the program first, then on the path.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class RinexToBinexJob : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogStart = "Log...\r\n\r\n";
  static constexpr const char* kTextTempTaken = "Try another temp file name";
  static constexpr const char* kTextOutputTaken = "Try another output file name";

  explicit RinexToBinexJob(const QString& programDir = QString(), QObject* parent = nullptr);
  ~RinexToBinexJob() override;

  // The converter's path ("" when it is neither beside the program nor on the path).
  QString converter() const;
  static QString converterName();
  // Proposals for an input: INPUT.tmp and INPUT.bnx in the same folder.
  static QString temporaryFor(const QString& input) { return input + QStringLiteral(".tmp"); }
  static QString outputFor(const QString& input) { return input + QStringLiteral(".bnx"); }
  static QStringList firstArguments(const QString& input, const QString& temporary);
  static QStringList secondArguments(const QString& temporary, const QString& output);
  // The command as the log shows it: the program name, then each argument; paths in double quotes.
  static QString commandText(const QStringList& arguments);

  // Starts both runs; false (with a log line) when a run is already going or a path is missing.
  bool start(const QString& input, const QString& temporary, const QString& output);
  bool running() const { return m_process != nullptr; }
  const QString& log() const { return m_log; }

 signals:
  void logChanged(const QString& log);
  void finished(bool ok);

 private:
  void runStep(int step);
  void onStepFinished(int exitCode, QProcess::ExitStatus status);
  void append(const QString& text);
  void end(bool ok);

  QString m_programDir;
  QString m_input, m_temporary, m_output;
  int m_step = 0;
  std::unique_ptr<QProcess> m_process;
  QString m_log = QString::fromLatin1(kLogStart);
};
