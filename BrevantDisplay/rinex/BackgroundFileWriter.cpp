#include "rinex/BackgroundFileWriter.h"

BackgroundFileWriter::BackgroundFileWriter(std::FILE* file, std::size_t chunk)
    : m_file(file), m_chunk(chunk), m_thread([this] { run(); }) {
  m_filling.reserve(m_chunk + 65536);
  m_writing.reserve(m_chunk + 65536);
}

BackgroundFileWriter::~BackgroundFileWriter() { finish(); }

void BackgroundFileWriter::write(const char* data, std::size_t n) {
  m_filling.append(data, n);
  if (m_filling.size() >= m_chunk) handOver();
}

void BackgroundFileWriter::handOver() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return !m_pending; });
  m_filling.swap(m_writing);
  m_filling.clear();
  m_pending = true;
  m_changed.notify_all();
}

void BackgroundFileWriter::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_pending || m_stop; });
    if (m_pending) {
      // The buffer being written belongs to this thread until m_pending is cleared.
      lock.unlock();
      const bool ok = std::fwrite(m_writing.data(), 1, m_writing.size(), m_file) == m_writing.size();
      lock.lock();
      if (!ok) m_failed = true;
      m_pending = false;
      m_changed.notify_all();
      continue;
    }
    if (m_stop) return;
  }
}

bool BackgroundFileWriter::finish() {
  if (m_finished) return !m_failed;
  m_finished = true;
  if (!m_filling.empty()) handOver();
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending; });
    m_stop = true;
    m_changed.notify_all();
  }
  m_thread.join();
  return !m_failed;
}
