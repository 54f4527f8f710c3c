#pragma once
// The settings of a Q15 receiver's own modem and of its message outputs, kept with the receiver
// state while the program runs (never on disk), and the receiver commands built from them.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Q15ModemSettings {
 public:
  struct Output {
    bool enabled = false;
    int port = 1;     // 1 or 3
    int rateHz = 1;   // 1, 2, 5 or 10
    int format = 1;   // 1 binary, 0 ASCII
    bool operator==(const Output&) const = default;
  };
  static constexpr const char* kAccessPoint = "CMNET";

  // The output keys in their order on the dialog: "LAND", the NMEA six, the binary five.
  static const QStringList& outputKeys();
  static const QStringList& nmeaKeys();
  static Output defaultOutput(const QString& key);
  // Empty maps get their defaults ("IP" 0.0.0.0, "PORT" 2500; the output table).
  void ensureDefaults();

  QMap<QString, QString>& network() { return m_network; }
  QMap<QString, Output>& outputs() { return m_outputs; }
  const QMap<QString, Output>& outputs() const { return m_outputs; }

  // The output command text of both send buttons.
  QByteArray outputCommands() const;
  // The commands that make the modem fetch a caster's table; empty with the status text when the
  // address or port is missing. Stores "IP" and "PORT".
  QList<QByteArray> mountPointCommands(const QString& address, const QString& port, QString* status);
  // The modem's connect command; empty with the status text for a missing field. Stores "USER",
  // "PWD" and "MOUNT".
  QByteArray connectCommand(const QString& mountPoint, const QString& user, const QString& password,
                            QString* status);

 private:
  QMap<QString, QString> m_network;
  QMap<QString, Output> m_outputs;
};
