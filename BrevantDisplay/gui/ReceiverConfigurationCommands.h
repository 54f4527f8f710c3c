#pragma once
// Plugs the receiver configuration into the main window: "通用设置" (command 32908) runs the
// receiver configuration dialog (firmware update, baud-rate search and local logging inside),
// "屏蔽卫星" (command 32871) the satellite lockout dialog; the window asks before closing while
// local logging runs.
class CMainFrame;

namespace ReceiverConfigurationCommands {
void install(CMainFrame* frame);
}
