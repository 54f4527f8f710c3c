#include "gui/ReceiverConfigurationCommands.h"

#include <memory>

#include "CMainFrame.h"
#include "configuration/CLockoutDlg.h"
#include "configuration/CReceiverInfoDlg.h"
#include "core/LinkController.h"
#include "links/CSerialPort.h"

namespace ReceiverConfigurationCommands {

void install(CMainFrame* frame) {
  // The logger of the running local log, if any (owned by the open configuration dialog).
  auto logging = std::make_shared<LocalLogger*>(nullptr);
  frame->setLoggingActiveQuery([logging] { return *logging && (*logging)->isLogging(); });
  // Logging goes on in its files across a dropped link; a receiver that restarted is asked again.
  QObject::connect(frame, &CMainFrame::linkRestored, frame, [logging] {
    if (*logging) (*logging)->linkRestored();
  });
  // The menu command and the toolbar's "Setup board" open the same dialog.
  const auto openSettings = [frame, logging] {
    CReceiverInfoDlg::Hooks hooks;
    hooks.baudSearch = [frame] { frame->openLinkSetup(true); };
    hooks.setSerialBaud = [frame](int rate) {
      if (CSerialPort* port = frame->linkController()->serialPort()) port->setBaud(rate);
    };
    hooks.loggingChanged = [logging](LocalLogger* logger) { *logging = logger; };
    CReceiverInfoDlg dialog(frame, frame->document(), hooks, frame);
    dialog.exec();
  };
  frame->setCommandHandler(CMainFrame::CmdReceiverSettings, openSettings);
  frame->setCommandHandler(CMainFrame::CmdSetupBoard, openSettings);
  frame->setCommandHandler(CMainFrame::CmdLockout, [frame] {
    CLockoutDlg dialog(
        [frame](const QByteArray& text) {
          return frame->writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<int>(text.size()));
        },
        &frame->lockouts(), frame);
    dialog.exec();
  });
}

}  // namespace ReceiverConfigurationCommands
