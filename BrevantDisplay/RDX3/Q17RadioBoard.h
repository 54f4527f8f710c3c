#pragma once
// The radio board inside the Q17 receiver: its ASCII "$$" commands (parameter request and set
// command with the two-hex-digit XOR check) and its answers, which the receiver file manager
// hands over as "SW" (ten status bytes) and "SR" ("4": a set command was taken). The board
// dialog registers this as the radio answer listener while it is open.
#include <QByteArray>
#include <QString>
#include <functional>

#include "memory/IReceiverAnswerListener.h"

class Q17RadioBoard : public IReceiverAnswerListener {
 public:
  struct Parameters {
    int protocolIndex = 0;  // 0..3: MAC, TT450S, Transparent, South
    int statusIndex = 0;    // 0 TX, 1 RX
    double frequencyMHz = 460.05;
    int powerIndex = 0;     // 0 "0.5W", 1 "1W", 2 "2W"
    int rangeIndex = 0;     // 0: 410-470 MHz, 1: 865-867 MHz
  };

  static QByteArray radioOnCommand() { return "set datalink radio on\r\n"; }
  static QByteArray readRequest();  // "$$00118readpara*28\r\n"
  // "*", the XOR of every character before it in two upper-case hex digits, CR LF.
  static QByteArray withCheck(const QByteArray& text);
  // The set command for these parameters, or empty with the refusal text in *error.
  // protocolIndex/powerIndex of -1: nothing selected.
  static QByteArray setCommand(const Parameters& parameters, QString* error);

  // Answers: parameters (0) and the acknowledgement of a set command (1).
  void setParametersHandler(std::function<void(const Parameters&)> h) { m_onParameters = std::move(h); }
  void setAcknowledgedHandler(std::function<void()> h) { m_onAcknowledged = std::move(h); }
  void onAnswer(const QByteArray& code, const QByteArray& payload) override;
  // The last parameters read (the range stays the operator's choice).
  const Parameters& parameters() const { return m_parameters; }
  void setRangeIndex(int index) { m_parameters.rangeIndex = index; }

 private:
  Parameters m_parameters;
  std::function<void(const Parameters&)> m_onParameters;
  std::function<void()> m_onAcknowledged;
};
