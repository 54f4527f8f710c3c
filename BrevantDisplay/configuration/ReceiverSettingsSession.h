#pragma once
// The receiver configuration dialog's work, without widgets: while open it receives the settings
// answers ("SI" refreshes every row, "SD" the start-up mode row with its first byte), asks the receiver for its
// version and identification when opened, and writes Apply and the factory settings as "SJ"
// commands, 200 ms apart, ending with "SJ" and "SI" so the rows show what the receiver now holds.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "memory/IReceiverAnswerListener.h"

class CDownloadManager;
class CTrackManager;
class IClock;
class IReceiverWriter;

class ReceiverSettingsSession : public IReceiverAnswerListener {
 public:
  static constexpr int kAllRows = 0xFFFF;
  static constexpr int kSettingsPauseMs = 200;

  // Registers with the file manager; unregisters when destroyed. state: where the version text is
  // read. None is owned; any may be nullptr.
  ReceiverSettingsSession(IReceiverWriter* writer, IClock* clock, CDownloadManager* files, const CTrackManager* state);
  ~ReceiverSettingsSession() override;
  ReceiverSettingsSession(const ReceiverSettingsSession&) = delete;
  ReceiverSettingsSession& operator=(const ReceiverSettingsSession&) = delete;

  // "log versionb" as raw text, 200 ms, then "SI".
  void open();
  // "SI".
  void refresh();
  // Writes the shown values back (ReceiverSettingsRows::applyCommands).
  void apply(const QStringList& values);
  void factorySettings();
  // The values the rows show now (from the last identification and version text).
  QStringList values() const;

  // Told with kAllRows or one row index when the shown values changed.
  void setRefreshHandler(std::function<void(int)> h) { m_onRefresh = std::move(h); }
  void onAnswer(const QByteArray& code, const QByteArray& payload) override;

 private:
  void send(const std::vector<QByteArray>& commands);

  IReceiverWriter* m_writer;
  IClock* m_clock;
  CDownloadManager* m_files;
  const CTrackManager* m_state;
  std::function<void(int)> m_onRefresh;
  int m_startupMode = -1;  // from the last "SD" answer after the last "SI"; -1 none
};
