#pragma once
// Where the file manager reports: the receiver's name for the device text, the status line, and
// the work folder its files (downloads, "log.txt") go to. The core implements it.
#include <QString>

class IStatusSink {
 public:
  virtual ~IStatusSink() = default;
  // The receiver identified itself; the device text becomes its name with the link's description.
  virtual void receiverIdentified(const QString& deviceName) = 0;
  virtual void setStatusText(const QString& text) = 0;
  virtual QString workFolder() const = 0;
};
