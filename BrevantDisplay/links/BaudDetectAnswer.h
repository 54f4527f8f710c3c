#pragma once
// The receiver's link-check answer ("KC" with 0xAA first), as the baud-rate search waits for it:
// 0 not yet, 1 found, -1 given up. The file manager hands it the "KC" answers.
#include "memory/IReceiverAnswerListener.h"

class BaudDetectAnswer : public IReceiverAnswerListener {
 public:
  void onAnswer(const QByteArray& code, const QByteArray& payload) override;
  int result() const { return m_result; }
  void setResult(int result) { m_result = result; }

 private:
  int m_result = 0;
};
