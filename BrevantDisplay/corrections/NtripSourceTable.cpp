#include "corrections/NtripSourceTable.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace {
constexpr char kEnd[] = "ENDSOURCETABLE";
}

const QList<NtripSourceTable::Column>& NtripSourceTable::columns() {
  static const QList<Column> kColumns = {
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Mount Point"), 100, false, 1},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Identifier"), 70, false, 2},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Format"), 70, false, 3},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Carrier"), 60, true, 5},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "System"), 60, false, 6},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Network"), 60, false, 7},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Country"), 60, false, 8},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Latitude"), 70, true, 9},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Longitude"), 70, true, 10},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Nmea"), 50, true, 11},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Solution"), 45, true, 12},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Generator"), 70, false, 13},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Authentication"), 50, false, 15},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Fee"), 50, false, 16},
      {QT_TRANSLATE_NOOP("CNtripSouceTableDlg", "Bitrate"), 80, true, 17},
  };
  return kColumns;
}

NtripSourceTable::State NtripSourceTable::append(const char* data, std::size_t length) {
  if (m_state != State::Waiting || !data || length == 0) return m_state;
  if (m_text.size() + static_cast<qsizetype>(length) > kMaxTableBytes) {
    m_text.clear();
    m_state = State::TooLarge;
    return m_state;
  }
  // Only the new bytes and the marker's length before them can complete the marker.
  const qsizetype from = std::max<qsizetype>(0, m_text.size() - static_cast<qsizetype>(std::strlen(kEnd)));
  m_text.append(data, static_cast<qsizetype>(length));
  if (m_text.indexOf(kEnd, from) >= 0) m_state = State::Complete;
  return m_state;
}

QList<QStringList> NtripSourceTable::takeRecords() {
  QList<QStringList> records = parseRecords(m_text);
  clear();
  return records;
}

void NtripSourceTable::clear() {
  m_text.clear();
  m_state = State::Waiting;
}

QList<QStringList> NtripSourceTable::parseRecords(const QByteArray& text) {
  QList<QStringList> records;
  qsizetype start = 0;
  const qsizetype size = text.size();
  while (start < size) {
    qsizetype end = start;
    while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
    const QByteArrayView line(text.constData() + start, end - start);
    if (line.startsWith("STR;")) {
      // Latin-1 keeps every byte a character: casters send names in any code page.
      records.append(QString::fromLatin1(line).split(QLatin1Char(';'), Qt::KeepEmptyParts));
    }
    start = end + 1;
  }
  std::stable_sort(records.begin(), records.end(), [](const QStringList& a, const QStringList& b) {
    return field(a, 1).toLatin1() < field(b, 1).toLatin1();
  });
  return records;
}

QString NtripSourceTable::field(const QStringList& record, int position) {
  return position >= 0 && position < record.size() ? record[position] : QString();
}
