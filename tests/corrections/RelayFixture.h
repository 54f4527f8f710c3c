/*
 * Each test gets a CorrectionRelay built on a MainFrameCore whose serial link is a RecordingLink,
 * so everything the relay forwards to the receiver can be read back from receiver.writes. The rate
 * and GGA timers come from a FakeTimerFactory and advance only when a test ticks them, while
 * StepClock supplies the time. Tests start the relay with connectSource(ntrip(port)), then pump
 * the event loop through streaming() or receiverHolds(). The relay is declared after every object
 * it takes a pointer to, so those exist before it is built.
 */
#pragma once
// The relay with its real sockets against a caster on loopback, stepped timers (9, 10 and the
// back-off wait), a stepped clock, a recording receiver link and answers in code for the source
// table dialog and the message boxes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../core/TestDoubles.h"
#include "../links/LinkTestSupport.h"
#include "core/MainFrameCore.h"
#include "corrections/CorrectionRelay.h"
#include "corrections/ISourceTableChooser.h"
#include "links/CorrectionRateWatch.h"
#include "platform/IPrompt.h"

class AnsweringChooser : public ISourceTableChooser {
 public:
  // Counts each call and keeps the records offered; when ok is false it refuses and leaves *out
  // unchanged.
  bool choose(const QList<QStringList>& records, NtripLogin* out) override {
    ++calls;
    seen = records;
    if (!ok) return false;
    *out = login;
    return true;
  }
  bool ok = true;
  // The default login matches FakeCaster's default mount point MNTA and its credentials, whose
  // password holds a space and a colon.
  NtripLogin login{QStringLiteral("MNTA"), QStringLiteral("usr"), QStringLiteral("pa ss:wd")};
  QList<QStringList> seen;
  int calls = 0;
};

class RecordingPrompt : public IPrompt {
 public:
  // Records every text and always answers AnswerOk, whatever buttons are offered.
  Answer ask(const QString& text, Buttons) override {
    texts.push_back(text);
    return AnswerOk;
  }
  std::vector<QString> texts;
};

class RelayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    core.setSerialLink(&receiver);
    relay.setSourceTableChooser(&chooser);
    // Relay and watch report into the same vector, so rates holds both kinds of text in the order
    // they arrived.
    relay.setRateTextHandler([this](const QString& t) { rates.push_back(t); });
    watch.setRateTextHandler([this](const QString& t) { rates.push_back(t); });
  }
  void TearDown() override {
    relay.stop();
    // Objects queued for deferred deletion are destroyed here, while the fixture members they may
    // use still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CorrectionSourceSettings ntrip(quint16 port) const {
    CorrectionSourceSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.ntrip = true;
    s.save = true;
    s.savePath = dir.filePath(QStringLiteral("corrections.bin"));
    return s;
  }
  QByteArray receiverBytes() const {
    QByteArray all;
    for (const QByteArray& w : receiver.writes) all += w;
    return all;
  }
  QByteArray saved() const {
    QFile f(dir.filePath(QStringLiteral("corrections.bin")));
    // A missing file reads as "<no file>", so a comparison with stream bytes fails visibly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
  }
  FakeTimer* timer9() { return static_cast<FakeTimer*>(rateTimer.get()); }
  FakeTimer* timer10() { return static_cast<FakeTimer*>(ggaTimer.get()); }
  FakeTimer* backoff() { return fake(relay.reconnectTimer()); }
  // The wait before a reconnect passes.
  void waitOut() {
    // The clock moves on by the wait before the timer fires, so the relay sees that much time gone
    // when it reconnects.
    clock.now += backoff()->periodMs();
    backoff()->tick();
  }
  // Until the relay and the caster both stream.
  bool streaming(int timeoutMs = testwait::kPatienceMs) {
    return pumpUntil([&] { return relay.isStreaming(); }, timeoutMs);
  }
  // Until the receiver link holds this many bytes.
  bool receiverHolds(qsizetype bytes, int timeoutMs = testwait::kPatienceMs) {
    return pumpUntil([&] { return receiverBytes().size() >= bytes; }, timeoutMs);
  }

  QTemporaryDir dir;
  StepClock clock;
  RecordingPrompt prompt;
  MainFrameCore core{&clock, &prompt};
  RecordingLink receiver;
  FakeTimerFactory timers;
  std::unique_ptr<ITimer> rateTimer = timers.createTimer();
  std::unique_ptr<ITimer> ggaTimer = timers.createTimer();
  CorrectionRateWatch watch;
  CorrectionRelay relay{&core, &core.ggaUploadBuffer(), rateTimer.get(), ggaTimer.get(), &watch, &timers, &clock, &prompt};
  AnsweringChooser chooser;
  std::vector<QString> rates;
};
