#pragma once
// A link that records what it is given and a clock that records pauses instead of sleeping.
#include <QByteArray>
#include <cstdint>
#include <vector>

#include "links/IReceiverLink.h"
#include "platform/IClock.h"

class RecordingLink : public IReceiverLink {
 public:
  bool write(const std::uint8_t* data, std::size_t length) override {
    if (!accepts) return false;
    writes.emplace_back(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    return true;
  }
  bool isConnected() const override { return connected; }

  std::vector<QByteArray> writes;
  bool connected = true;
  bool accepts = true;
};

class StepClock : public IClock {
 public:
  void sleepMs(int milliseconds) override {
    sleeps.push_back(milliseconds);
    now += milliseconds;
  }
  std::int64_t nowMs() const override { return now; }

  std::vector<int> sleeps;
  std::int64_t now = 0;
};
