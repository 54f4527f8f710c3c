#include "platform/EventWait.h"

#include <QCoreApplication>
#include <QTimer>

void waitForEvents(int maxMs) {
  QTimer wake;  // the event that ends the wait at the latest
  wake.setSingleShot(true);
  wake.start(maxMs > 0 ? maxMs : 0);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
