#include "gui/CorrectionCommands.h"

#include "CMainFrame.h"
#include "RDX3/CRadioConfigDlg.h"
#include "configuration/CQ15SetDlg.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "corrections/CNtripSouceTableDlg.h"
#include "corrections/CRTCMSourceDlg.h"
#include "corrections/CorrectionRelay.h"
#include "decoding/CLogManager.h"
#include "gui/CRDXC3Dialog.h"

CorrectionCommands::CorrectionCommands(CMainFrame* frame)
    : QObject(frame), m_frame(frame), m_chooser(std::make_unique<CNtripSouceTableDlg::Chooser>(frame)) {
  if (CorrectionRelay* relay = frame->linkController()->correctionRelay()) {
    relay->setSourceTableChooser(m_chooser.get());
    relay->setRateTextHandler([frame](const QString& text) { frame->setRateText(text); });
    // The caster took the login: the next session offers the same mount point and user.
    relay->setLoginAcceptedHandler([frame](const CorrectionSourceSettings& source, const QString& mountPoint,
                                          const QString& user) {
      frame->settings().setRtcmHost(source.host);
      frame->settings().setRtcmPort(source.port);
      frame->settings().setRtcmNtrip(source.ntrip);
      frame->settings().setRtcmMountPoint(mountPoint);
      frame->settings().setRtcmUser(user);
    });
  }
  m_radio.setWriter([this](const QByteArray& bytes) { return write(bytes); });
  frame->setCommandHandler(CMainFrame::CmdCorrectionSource, [this] { openCorrectionSource(); });
  frame->setCommandHandler(CMainFrame::CmdRdx, [this] { openRdx(); });
  frame->setCommandHandler(CMainFrame::CmdQ17Radio, [this] { openQ17Board(); });
  frame->setCommandHandler(CMainFrame::CmdQ17Receiver, [this] { openQ17Board(); });
  frame->setCommandHandler(CMainFrame::CmdModemSettings, [this] { openModemSettings(); });
}

// The frame's link controller, and the relay with it, are gone before the frame's children.
CorrectionCommands::~CorrectionCommands() = default;

bool CorrectionCommands::write(const QByteArray& bytes) {
  return m_frame->writeRaw(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
}

void CorrectionCommands::openCorrectionSource() {
  CorrectionRelay* relay = m_frame->linkController()->correctionRelay();
  if (!relay) return;
  CRTCMSourceDlg dialog(relay, &m_frame->settings(), m_frame->prompt(), m_frame);
  dialog.exec();
}

void CorrectionCommands::openRdx() {
  CBrevantDisplayDoc* doc = m_frame->document();
  CLogManager* log = doc ? doc->logManager() : nullptr;
  CRDXC3Dialog dialog(&m_radio, m_frame->prompt(), [log](RDX3Mgr* parser) {
    if (log) log->setRadioParser(parser);
  }, m_frame);
  dialog.exec();
}

void CorrectionCommands::openQ17Board() {
  CBrevantDisplayDoc* doc = m_frame->document();
  write(Q17RadioBoard::radioOnCommand());
  {
    CRadioConfigDlg dialog(doc ? doc->downloadManager() : nullptr, [this](const QByteArray& b) { return write(b); },
                           m_frame->prompt(), m_frame);
    dialog.exec();
  }
  write(Q17RadioBoard::readRequest());
}

void CorrectionCommands::openModemSettings() {
  CBrevantDisplayDoc* doc = m_frame->document();
  if (!doc || !doc->trackManager()) return;
  CQ15SetDlg dialog(doc->trackManager(), [this](const QByteArray& b) { return write(b); }, m_frame);
  dialog.setSecretWriter([this](const QByteArray& b, const QByteArray& echo) { return m_frame->writeRawEchoing(b, echo); });
  dialog.exec();
}
