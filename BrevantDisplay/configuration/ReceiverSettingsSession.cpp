#include "ReceiverSettingsSession.h"

#include "CBrevantDisplayDoc.h"
#include "IClock.h"
#include "MainFrameCore.h"
#include "configuration/ReceiverSettingsRows.h"
#include "decoding/CTrackManager.h"
#include "memory/CDownloadManager.h"

ReceiverSettingsSession::ReceiverSettingsSession(MainFrameCore* frame, CBrevantDisplayDoc* document)
    : m_frame(frame), m_document(document), m_files(document ? document->downloadManager() : nullptr) {
  if (m_files) m_files->setAnswerListener(CDownloadManager::AnswerGroup::Settings, this);
}

ReceiverSettingsSession::~ReceiverSettingsSession() {
  if (m_files && m_files->answerListener(CDownloadManager::AnswerGroup::Settings) == this)
    m_files->setAnswerListener(CDownloadManager::AnswerGroup::Settings, nullptr);
}

void ReceiverSettingsSession::open() {
  if (!m_frame) return;
  static const char kVersion[] = "log versionb\r\n";
  m_frame->writeRaw(reinterpret_cast<const std::uint8_t*>(kVersion), static_cast<int>(sizeof kVersion - 1));
  m_frame->clock()->sleepMs(kSettingsPauseMs);
  m_frame->sendCommand("SI");
}

void ReceiverSettingsSession::refresh() {
  if (m_frame) m_frame->sendCommand("SI");
}

void ReceiverSettingsSession::apply(const QStringList& values) { send(ReceiverSettingsRows::applyCommands(values)); }

void ReceiverSettingsSession::factorySettings() { send(ReceiverSettingsRows::factoryCommands()); }

void ReceiverSettingsSession::send(const std::vector<QByteArray>& commands) {
  if (!m_frame) return;
  // Every parameter command is followed by a pause; the closing "SJ" and "SI" go out without one.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    m_frame->sendCommand(commands[i]);
    if (i + 2 < commands.size()) m_frame->clock()->sleepMs(kSettingsPauseMs);
  }
}

QStringList ReceiverSettingsSession::values() const {
  const QString version = m_document && m_document->trackManager() ? m_document->trackManager()->versionText() : QString();
  QStringList v = ReceiverSettingsRows::values(m_files ? m_files->identification() : ReceiverIdentification{}, version);
  if (m_startupMode >= 0) v[ReceiverSettingsRows::WorkMode] = ReceiverSettingsRows::startupTexts().at(m_startupMode);
  return v;
}

void ReceiverSettingsSession::onAnswer(CBrevantDisplayDoc*, const QByteArray& code, const QByteArray& payload) {
  if (code == "SI") {
    m_startupMode = -1;
    if (m_onRefresh) m_onRefresh(kAllRows);
  } else if (code == "SD") {
    // The start-up mode is the first of the four status bytes.
    const int mode = payload.isEmpty() ? 0 : static_cast<std::uint8_t>(payload[0]);
    m_startupMode = mode == 1 || mode == 2 ? mode : 0;
    if (m_onRefresh) m_onRefresh(ReceiverSettingsRows::WorkMode);
  }
}
