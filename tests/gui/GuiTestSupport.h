#pragma once
// Small doubles for the window tests: an operator who answers from a script, link logic whose
// state the test sets, a view that records the hints it gets.
#include <QSettings>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "AppSettings.h"
#include "IDocumentView.h"
#include "gui/IFrameLinks.h"
#include "gui/ILinkSetupHost.h"
#include "platform/IPrompt.h"

class ScriptedPrompt : public IPrompt {
 public:
  Answer ask(const QString& text, Buttons buttons) override {
    asked.append(text);
    this->buttons.push_back(buttons);
    if (answers.empty()) return AnswerCancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<Answer> answers;
  QStringList asked;
  std::vector<Buttons> buttons;
};

class FakeLinks : public IFrameLinks {
 public:
  bool userConnect(bool) override { ++connects; connected = true; return true; }
  bool userDisconnect() override { ++disconnects; connected = false; return true; }
  void closeLinks() override { connected = false; }
  bool isConnected() const override { return connected; }
  bool connected = false;
  int connects = 0;
  int disconnects = 0;
};

class HintRecorder : public IDocumentView {
 public:
  void onUpdate(int hint, CMyObject*) override { hints.push_back(hint); }
  std::vector<int> hints;
};

// The link logic as the dialog sees it, with its calls recorded.
class FakeSetupHost : public ILinkSetupHost {
 public:
  Choice current() const override { return now; }
  QStringList portTexts() override { return ports; }
  void apply(const Choice& c) override { applied.push_back(c); }
  bool isConnected() const override { return connected; }
  bool connectFromSetup() override {
    ++connects;
    connected = connectSucceeds;
    return connectSucceeds;
  }
  void closeLinks() override { ++closes; connected = false; }
  void startBaudSearch(std::function<void(int)> index, std::function<void(bool)> finished) override {
    onIndex = std::move(index);
    onFinished = std::move(finished);
    ++searches;
  }
  void stopBaudSearch() override { ++searchStops; }
  // USB devices as the link lists them, and the choices stored.
  std::vector<UsbDeviceList::Row> usbDevices() override { return usbRows; }
  void chooseUsbDevice(IUsbBackend::DeviceId id) override { usbChoices.push_back(id); }
  std::vector<UsbDeviceList::Row> usbRows;
  std::vector<IUsbBackend::DeviceId> usbChoices;

  Choice now;
  QStringList ports{QStringLiteral("USB"), QStringLiteral("COM3 - USB Serial"), QStringLiteral("COM12 - Receiver")};
  std::vector<Choice> applied;
  bool connected = false;
  bool connectSucceeds = true;
  int connects = 0, closes = 0, searches = 0, searchStops = 0;
  std::function<void(int)> onIndex;
  std::function<void(bool)> onFinished;
};

// Every test starts from an empty settings store.
inline void clearSettings() {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevant Solution"),
                     QStringLiteral("Melvane"));
  settings.clear();
  settings.sync();
}
