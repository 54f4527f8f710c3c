#pragma once
// Told every completed, checked message after the logger hook (the document: receiver state and views).
class CLogObject;

class IMessageListener {
 public:
  virtual ~IMessageListener() = default;
  virtual void onMessage(CLogObject* message) = 0;
};
