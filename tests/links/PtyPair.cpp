// Test-only platform helper: POSIX pseudo-terminals.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "LinkTestSupport.h"

PtyPair::PtyPair() {
  termios raw{};
  cfmakeraw(&raw);
  char name[256] = {};
  int master = -1, slave = -1;
  if (openpty(&master, &slave, name, &raw, nullptr) != 0) return;
  m_master = master;
  m_slave = slave;  // kept open so the rate the program sets can be read back
  m_path = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
  closeMaster();
  if (m_slave >= 0) ::close(m_slave);
}

bool PtyPair::write(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    done += n;
  }
  return true;
}

QByteArray PtyPair::read(int waitMs, qsizetype atLeast) {
  QByteArray out;
  QElapsedTimer t;
  t.start();
  while (out.size() < atLeast) {
    const int left = waitMs - static_cast<int>(t.elapsed());
    if (left <= 0) break;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, left) <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(m_master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, n);
  }
  return out;
}

bool PtyPair::waitUnreadAtSlave(qsizetype bytes, int timeoutMs) const {
  QElapsedTimer t;
  t.start();
  for (;;) {
    int waiting = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &waiting) != 0) return false;
    if (waiting >= bytes) return true;
    if (t.elapsed() > timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void PtyPair::closeMaster() {
  if (m_master >= 0) ::close(m_master);
  m_master = -1;
}

long PtyPair::slaveBaud() const {
  termios t{};
  if (m_slave < 0 || tcgetattr(m_slave, &t) != 0) return 0;
  switch (cfgetospeed(&t)) {
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B921600: return 921600;
    default: return 0;
  }
}
