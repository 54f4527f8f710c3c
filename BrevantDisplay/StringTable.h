#pragma once
// The numbered string table: English texts, translated through Qt's translation files.
#include <QString>

class StringTable {
 public:
  // The text of one entry; empty for a number not in the table.
  static QString text(int id);
};
