#pragma once
// The "输出观测量" grid of the RINEX settings: one row per signal (GPS L1 ... Galileo E5A), one
// column per observation kind (pseudorange, carrier phase, signal-to-noise, Doppler). A row is on
// or off as a whole, a column likewise; a box shows both. The selection mask keeps the row bits and,
// for every column with at least one box set, its kind bit (28-31).
#include <QString>
#include <array>
#include <cstdint>

class RinexSignalGrid {
 public:
  static constexpr int kRows = 15;
  static constexpr int kColumns = 4;
  enum System { Gps, Bds, Glonass, Galileo };
  struct RowInfo {
    const char* label;
    int bit;
    System system;
  };
  static const std::array<RowInfo, kRows>& rows();
  static const char* columnLabel(int column);  // English sources of the column boxes, translated by the dialog
  static const char* systemLabel(System s);    // "GPS", "BDS", "GLONASS", "GALILEO"

  // A stored mask of 0 (never set) shows every row and column selected.
  void load(std::uint32_t mask);
  std::uint32_t mask() const;

  bool box(int row, int column) const { return m_row[row] && m_column[column]; }
  bool rowOn(int row) const { return m_row[row]; }
  bool columnOn(int column) const { return m_column[column]; }
  // Whether any box of the column / system is set.
  bool columnUsed(int column) const;
  bool systemUsed(System s) const;

  void toggleRow(int row);
  void toggleColumn(int column);
  void toggleSystem(System s);

 private:
  void ensureAColumn();
  std::array<bool, kRows> m_row{};
  std::array<bool, kColumns> m_column{};
};
