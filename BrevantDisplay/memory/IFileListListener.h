#pragma once
// Told when the receiver's file list or one of its rows changed (the document turns it into the
// view hint: 4 for a row, 1124 for the whole list).
class IFileListListener {
 public:
  virtual ~IFileListListener() = default;
  virtual void onFileListChanged(int hint) = 0;
};
