#pragma once
// Writes a file's text from a second thread: the conversion formats the next megabyte of epoch
// records while the previous one goes through the system's write path (a fifth of the work of a
// conversion), so on a machine with a free core the two overlap. Only this object touches the file
// until finish(); the caller closes it afterwards.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

class BackgroundFileWriter {
 public:
  explicit BackgroundFileWriter(std::FILE* file, std::size_t chunk = std::size_t{1} << 20);
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  void write(const char* data, std::size_t n);
  void write(const std::string& s) { write(s.data(), s.size()); }
  // Writes everything handed over and ends the thread; false when a write failed.
  bool finish();

 private:
  void handOver();  // the filled buffer to the thread, once it has written the previous one
  void run();

  std::FILE* m_file;
  std::size_t m_chunk;
  std::string m_filling, m_writing;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_pending = false, m_stop = false, m_failed = false, m_finished = false;
  std::thread m_thread;
};
