/*
 * Drives the receiver settings dialog's traffic. Construction registers this object as the
 * Settings answer listener of the file manager. open and refresh ask with "SI", and apply and
 * factorySettings send command lists built by ReceiverSettingsRows, with pauses between them.
 * onAnswer turns "SI" and "SD" answers into refresh calls. values() rebuilds the row texts from
 * the file manager's identification and the receiver state's version text, then lays the last "SD"
 * start-up mode over the work-mode row.
 */
#include "ReceiverSettingsSession.h"

#include "configuration/ReceiverSettingsRows.h"
#include "decoding/CTrackManager.h"
#include "links/IReceiverWriter.h"
#include "memory/CDownloadManager.h"
#include "platform/IClock.h"

ReceiverSettingsSession::ReceiverSettingsSession(IReceiverWriter* writer, IClock* clock, CDownloadManager* files,
                                                 const CTrackManager* state)
    : m_writer(writer), m_clock(clock), m_files(files), m_state(state) {
  if (m_files) m_files->setAnswerListener(CDownloadManager::AnswerGroup::Settings, this);
}

ReceiverSettingsSession::~ReceiverSettingsSession() {
  // Unregisters only while it still holds the Settings slot, so a later session that has taken the
  // slot is not cut off.
  if (m_files && m_files->answerListener(CDownloadManager::AnswerGroup::Settings) == this)
    m_files->setAnswerListener(CDownloadManager::AnswerGroup::Settings, nullptr);
}

void ReceiverSettingsSession::open() {
  if (!m_writer) return;
  static const char kVersion[] = "log versionb\r\n";
  // sizeof counts the terminating NUL, so subtracting 1 sends only the text and its CRLF.
  m_writer->writeRaw(reinterpret_cast<const std::uint8_t*>(kVersion), static_cast<int>(sizeof kVersion - 1));
  if (m_clock) m_clock->sleepMs(kSettingsPauseMs);
  m_writer->sendCommand("SI");
}

void ReceiverSettingsSession::refresh() {
  if (m_writer) m_writer->sendCommand("SI");
}

void ReceiverSettingsSession::apply(const QStringList& values) { send(ReceiverSettingsRows::applyCommands(values)); }

void ReceiverSettingsSession::factorySettings() { send(ReceiverSettingsRows::factoryCommands()); }

void ReceiverSettingsSession::send(const std::vector<QByteArray>& commands) {
  if (!m_writer) return;
  // Every parameter command is followed by a pause; the closing "SJ" and "SI" go out without one.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    m_writer->sendCommand(commands[i]);
    // i + 2 < size holds for all but the last two commands. With 5 commands, pauses follow indices
    // 0, 1 and 2 only. Without a clock no pause is made at all.
    if (i + 2 < commands.size() && m_clock) m_clock->sleepMs(kSettingsPauseMs);
  }
}

QStringList ReceiverSettingsSession::values() const {
  const QString version = m_state ? m_state->versionText() : QString();
  QStringList v = ReceiverSettingsRows::values(m_files ? m_files->identification() : ReceiverIdentification{}, version);
  // -1 means no "SD" answer since the last "SI", so the identification's work-mode text stands;
  // otherwise the mode (0, 1 or 2) indexes the start-up texts.
  if (m_startupMode >= 0) v[ReceiverSettingsRows::WorkMode] = ReceiverSettingsRows::startupTexts().at(m_startupMode);
  return v;
}

void ReceiverSettingsSession::onAnswer(const QByteArray& code, const QByteArray& payload) {
  if (code == "SI") {
    // A fresh "SI" drops the earlier "SD" mode until a new "SD" answer arrives.
    m_startupMode = -1;
    if (m_onRefresh) m_onRefresh(kAllRows);
  } else if (code == "SD") {
    // The start-up mode is the first of the four status bytes.
    const int mode = payload.isEmpty() ? 0 : static_cast<std::uint8_t>(payload[0]);
    // Any byte other than 1 or 2, and an empty payload, become 0; for example, 0x05 gives 0.
    m_startupMode = mode == 1 || mode == 2 ? mode : 0;
    if (m_onRefresh) m_onRefresh(ReceiverSettingsRows::WorkMode);
  }
}
