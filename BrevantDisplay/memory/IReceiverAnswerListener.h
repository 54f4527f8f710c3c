#pragma once
// Receives the receiver's decoded "$$" answers from the download manager. Each part that waits for
// answers (receiver directory and downloads, settings dialogs, radio board, firmware updater, the
// baud-rate search) registers one of these for its group of codes while it is interested.
#include <QByteArray>

class IReceiverAnswerListener {
 public:
  virtual ~IReceiverAnswerListener() = default;
  // code: the two letters; payload: the joined answer ("FW" frames arrive one by one).
  virtual void onAnswer(const QByteArray& code, const QByteArray& payload) = 0;
};
