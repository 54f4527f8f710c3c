#pragma once
// The modeless progress window of downloads and erasing ("下载": a text line, a bar, "取消"), and the
// memory map's enable state. The GUI shows a dialog; the command-line tool prints to the terminal.
#include <QString>

class IDownloadProgress {
 public:
  virtual ~IDownloadProgress() = default;
  // Opens the window (at most one) with a text line and the bar's range.
  virtual void open(const QString& text, int maximum) = 0;
  virtual void setText(const QString& text) = 0;
  virtual void setValue(int value) = 0;
  virtual void close() = 0;
  // The memory map dialog is disabled while the memory is emptied.
  virtual void setMemoryMapEnabled(bool /*enabled*/) {}
  // A message for the user about one file (a refusal, a failure); the GUI puts it in the status
  // bar or a box, the tool prints it.
  virtual void message(const QString& /*text*/) {}
};
