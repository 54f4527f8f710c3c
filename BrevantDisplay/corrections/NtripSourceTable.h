#pragma once
// The caster's source table: collected across reads until "ENDSOURCETABLE" arrives, then cut into
// the "STR;" records the mount-point list shows. Fields are separated by ";" and empty fields count.
// The collected text is bounded, so a caster that never ends its table cannot exhaust memory.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>

class NtripSourceTable {
 public:
  // Larger tables are refused (the largest public casters send a few hundred kilobytes).
  static constexpr qsizetype kMaxTableBytes = 4 * 1024 * 1024;

  enum class State { Waiting, Complete, TooLarge };

  // One column of the mount-point list.
  struct Column {
    const char* heading;
    int width;
    bool centred;
    int field;  // position in the record, "STR" being 0
  };
  static const QList<Column>& columns();

  // Appends received bytes; Complete once the text holds "ENDSOURCETABLE".
  State append(const char* data, std::size_t length);
  State state() const { return m_state; }
  // The "STR;" records of the complete table, sorted by mount point (byte-wise); empties the text.
  QList<QStringList> takeRecords();
  void clear();
  qsizetype size() const { return m_text.size(); }

  // Splits a table text at CR and LF and keeps the pieces starting with "STR;", split at ";".
  static QList<QStringList> parseRecords(const QByteArray& text);
  // A record's field, empty when the record is shorter.
  static QString field(const QStringList& record, int position);

 private:
  QByteArray m_text;
  State m_state = State::Waiting;
};
