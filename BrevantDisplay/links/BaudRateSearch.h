#pragma once
// The receiver baud-rate search of the link setup (its timer 0, every 500 ms, connection type 0):
// each tick sets the local port to the rate of the current baud index, purges it, sends "KC,b170"
// and moves to the next rate (modulo 10). The receiver's "KC" reply (baud-detect result 1, set by
// the answer handling) ends the search as found; after eleven sends on a serial link (three on
// USB) it gives up: result -1, serial port closed. On a serial link an answer is confirmed before
// it is taken: a receiver that answers late (a loaded machine, a slow receiver) would otherwise be
// credited to the next rate. The rate last sent at is asked once more, then the one before it; only
// a rate that answers its own "KC" (within two periods) ends the search. The dialog calls start() and follows the
// callbacks; it disables its OK and "设置" buttons while running() is true.
#include <functional>
#include <memory>

class IBaudSearchLinks;
class ITimer;

class BaudRateSearch {
 public:
  static constexpr int kPeriodMs = 500;
  static constexpr int kSerialTries = 11;
  static constexpr int kUsbTries = 3;
  static constexpr int kMaxConfirmations = 4;  // a receiver that answers at every rate still ends

  explicit BaudRateSearch(IBaudSearchLinks* links);
  ~BaudRateSearch();

  // Resets the try counter and the baud-detect result, starts at the controller's baud index.
  void start();
  void stop();
  bool running() const;
  int tries() const { return m_tries; }
  int currentIndex() const { return m_index; }
  ITimer* timer() const { return m_timer.get(); }

  // The baud combo follows the index.
  void setIndexChangedHandler(std::function<void(int index)> h) { m_onIndex = std::move(h); }
  // found: the receiver answered; the controller's baud index is the rate it answered at (the
  // dialog then closes as by OK). Not found: the buttons are enabled again.
  void setFinishedHandler(std::function<void(bool found)> h) { m_onFinished = std::move(h); }

  void tick();

 private:
  void finish(bool found);
  void confirm(int index);
  void sendAt(int index);

  IBaudSearchLinks* m_links;
  std::unique_ptr<ITimer> m_timer;
  int m_tries = 0;
  int m_index = 0;
  int m_lastSent = -1;
  // Confirmation of an answer: the rates still to ask (first the one asked now), and the index the
  // search goes on from when none of them answers.
  int m_confirming = -1;
  int m_confirmNext = -1;
  int m_resumeIndex = 0;
  int m_confirmations = 0;
  int m_confirmSilentTicks = 0;
  std::function<void(int)> m_onIndex;
  std::function<void(bool)> m_onFinished;
};
