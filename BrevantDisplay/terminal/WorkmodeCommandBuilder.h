#pragma once
// The command lines the work-mode set-up dialogs produce from the operator's choices (base, rover,
// output selection, port and baud rate). The dialogs and melvane-workmode both build through here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

class WorkmodeCommandBuilder {
 public:
  // Correction formats of the base dialog, in the order their lines are produced.
  enum BaseFormat { Cmr, Rtcm23, Rtcm3, Rtd, Msm4, Msm5, BaseFormatCount };
  // Rate columns of an output row; NotChecked for a row whose box is clear.
  enum Rate { NotChecked = -1, Hz1 = 0, Hz2, Hz5, Hz10 };

  static constexpr int kRoverRows = 16;
  static constexpr int kOutputRows = 25;

  // `cancelled`: the dialog was closed without OK, which yields an empty result.
  struct BaseChoices {
    bool cancelled = false;
    QString port = QStringLiteral("COM1");
    QString baud = QStringLiteral("115200");
    std::array<bool, BaseFormatCount> formats{};
  };
  struct RoverChoices {
    bool cancelled = false;
    bool inputEnabled = false;
    QString inputPort = QStringLiteral("COM1");
    QString inputBaud = QStringLiteral("115200");
    bool outputEnabled = false;
    QString outputPort = QStringLiteral("COM1");
    QString outputBaud = QStringLiteral("115200");
    std::array<int, kRoverRows> rows = filled<kRoverRows>();
  };
  struct OutputChoices {
    bool cancelled = false;
    std::array<int, kOutputRows> rows = filled<kOutputRows>();
  };

  static const QStringList& portChoices();      // "COM1", "COM2", "COM3"
  static const QStringList& baudChoices();      // 9600 ... 921600
  static const QStringList& baseFormatLabels(); // "CMR", "RTCM 2.3" ...
  static const QStringList& roverRows();        // log names, in line order
  static const QStringList& outputRows();

  static QByteArray base(const BaseChoices& choices);
  static QByteArray rover(const RoverChoices& choices);
  // Lines without a port ("log NAME ontime P"); the script engine puts the current port in.
  static QByteArray output(const OutputChoices& choices);
  // "zet set output" after "zet set comport": every "log" becomes "log " + port.
  static QByteArray withPort(const QByteArray& lines, const QString& port);
  static QByteArray baudRateCommand(const QString& port, const QString& baud);

  // The port and baud lists are editable: only letters, digits and '_' are kept of a port name and
  // only digits of a rate, so a typed text can never add a line end or a second command.
  static QString cleanPort(const QString& port);
  static QString cleanBaud(const QString& baud);

  // "log NAME ontime P" periods of the output dialog (1, 2, 5, 10) and the rover's ("1" ... "0.1").
  static int outputPeriod(int rate);
  static QString roverPeriod(int rate);

 private:
  template <std::size_t N>
  static constexpr std::array<int, N> filled() {
    std::array<int, N> a{};
    for (auto& v : a) v = NotChecked;
    return a;
  }
};
