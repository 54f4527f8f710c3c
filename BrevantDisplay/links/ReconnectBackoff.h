#pragma once
// The waits between reconnect attempts to a correction source or a receiver link: 1, 2, 4 ... 64
// seconds, starting again at 1 second once data has flowed. A caster that refuses or drops a client at once is
// then asked at most once a minute, instead of in a tight loop that gets the address banned.
class ReconnectBackoff {
 public:
  static constexpr int kFirstDelayMs = 1000;
  static constexpr int kLongestDelayMs = 64000;

  // The wait before the next attempt; every call doubles the following one up to the longest.
  int nextDelayMs();
  // Data has flowed: the next wait is the first again.
  void reset() { m_delayMs = kFirstDelayMs; }
  int pendingDelayMs() const { return m_delayMs; }

 private:
  int m_delayMs = kFirstDelayMs;
};
