#pragma once
// The log selection dialog's lists, without widgets: the logs local logging may request
// ("available") and those it will request ("output"), for binary or ASCII logs. Choosing a type
// refills both lists; OK needs at least one output log.
#include <QString>
#include <QStringList>

class LogSelection {
 public:
  LogSelection() { setAscii(false); }

  // Refills both lists with the type's defaults (binary: eight output logs; ASCII: none).
  void setAscii(bool ascii);
  bool isAscii() const { return m_ascii; }
  const QStringList& available() const { return m_available; }
  const QStringList& output() const { return m_output; }
  // Moves a log between the lists (appended at the end of the other list); false when absent.
  bool moveToOutput(const QString& name);
  bool moveToAvailable(const QString& name);
  bool canAccept() const { return !m_output.isEmpty(); }

 private:
  bool m_ascii = false;
  QStringList m_available;
  QStringList m_output;
};
