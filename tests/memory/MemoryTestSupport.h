#pragma once
// Helpers of the receiver-file tests: a receiver played in code (it answers the command frames the
// program writes with "$$" answers and message-500 blocks, with faults on request), directory
// entries, a prompt with scripted answers, a progress window that records, and a stepped timer.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "links/IReceiverLink.h"
#include "links/ITimer.h"
#include "memory/IDownloadProgress.h"
#include "platform/IClock.h"
#include "platform/IPrompt.h"

namespace memtest {

// One "$$" answer frame (any payload up to 55 bytes), checksum over code, address, length, payload.
QByteArray answerFrame(const char code[2], const QByteArray& payload, std::uint8_t address = 0x10);
// An answer of any length, cut into frames of 55 bytes (a final shorter or empty frame).
QByteArray answer(const char code[2], const QByteArray& payload);
// A message-500 block: 28-byte header, identifier, number, data, CRC-32.
QByteArray block(std::uint32_t id, std::uint32_t number, const QByteArray& data);
// A 24-byte head entry and a 12-byte continuation entry.
QByteArray headEntry(std::uint32_t id, std::uint32_t end, std::uint16_t pages, const QByteArray& station8,
                     std::int16_t heightMm, std::uint8_t segment, bool deleted = false);
QByteArray continuationEntry(std::uint32_t id, std::uint32_t end, std::uint16_t pages, bool deleted = false);
// The "SI" answer of a receiver with this serial number.
QByteArray identification(std::uint32_t serial, const char* model = "N72", const char* hardware = "801");

// A command frame as written by the program: code and payload.
struct Command {
  QByteArray code;
  QByteArray payload;
  std::uint32_t u32(int at) const;
  int byteAt(int at) const { return static_cast<std::uint8_t>(payload[at]); }
};

// The receiver in code: files by identifier; answers what the program writes, through a hook that
// the test may use to drop, damage or reorder the answer.
class ScriptedReceiver : public IReceiverLink {
 public:
  bool write(const std::uint8_t* data, std::size_t length) override;
  bool isConnected() const override { return connected; }

  // Answers queued for the program; deliver() routes them (in order) until none is left.
  std::deque<QByteArray> pending;
  std::vector<Command> commands;
  std::map<std::uint32_t, QByteArray> files;
  QByteArray directory;
  std::uint32_t serial = 4711;
  bool connected = true;
  // Called with each block before it is queued; return false to drop it. May change the bytes.
  std::function<bool(std::uint32_t number, QByteArray& bytes)> blockFault;
  int blocksSent = 0;
  // Called with the whole streamed answer ("FW" frames) before it is queued; may damage it.
  std::function<void(QByteArray& frames)> streamFault;

  QByteArray blockBytes(std::uint32_t id, std::uint32_t number) const;

 private:
  void queueBlock(std::uint32_t id, std::uint32_t number);
};

class StepClock : public IClock {
 public:
  void sleepMs(int ms) override { now += ms; slept += ms; }
  std::int64_t nowMs() const override { return now; }
  std::int64_t now = 0;
  std::int64_t slept = 0;
};

class ScriptedPrompt : public IPrompt {
 public:
  Answer ask(const QString& text, Buttons) override {
    questions.append(text);
    return answers.empty() ? AnswerNo : answers.front();
  }
  std::vector<Answer> answers;
  QStringList questions;
};

class RecordingProgress : public IDownloadProgress {
 public:
  void open(const QString& text, int maximum) override { opened.append(text); max = maximum; isOpen = true; }
  void setText(const QString& text) override { texts.append(text); }
  void setValue(int v) override { values.push_back(v); }
  void close() override { isOpen = false; ++closes; }
  void setMemoryMapEnabled(bool e) override { mapEnabled.push_back(e); }
  void message(const QString& text) override { messages.append(text); }
  QStringList opened, texts, messages;
  std::vector<int> values;
  std::vector<bool> mapEnabled;
  int max = 0, closes = 0;
  bool isOpen = false;
};

class SteppedTimer : public ITimer {
 public:
  void start(int periodMs) override { active = true; period = periodMs; ++starts; }
  void stop() override { active = false; }
  bool isActive() const override { return active; }
  int periodMs() const override { return period; }
  void tick() { if (active) fire(); }
  bool active = false;
  int period = 0, starts = 0;
};

}  // namespace memtest
