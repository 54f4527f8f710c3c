/*
 * Translates the stored 32-bit selection word into a grid of row flags (one per signal) and column
 * flags (one per observation kind), and back again. load() unpacks the word into m_row and
 * m_column. The toggles change those flags, and mask() packs them again. A row takes its bit from
 * the rows() table, and column c uses bit 28 + c.
 */
#include "rinex/RinexSignalGrid.h"

#include <QtGlobal>

namespace {
// Column c's kind bit is 28 + c, so the four columns take bits 28 to 31, clear of every row bit in
// the table (0 to 14).
constexpr int kFirstKindBit = 28;
}

// Rows are listed in display order, not bit order: the GLONASS rows (bits 4 and 5) come after the
// BDS rows. load() and mask() always go through this table, never by bit position.
const std::array<RinexSignalGrid::RowInfo, RinexSignalGrid::kRows>& RinexSignalGrid::rows() {
  static const std::array<RowInfo, kRows> kRowsInfo = {{{"GPS L1", 0, Gps},
                                                        {"GPS L2P", 1, Gps},
                                                        {"GPS L2C", 2, Gps},
                                                        {"GPS L5", 3, Gps},
                                                        {"BDS B1", 6, Bds},
                                                        {"BDS B2", 7, Bds},
                                                        {"BDS B3", 8, Bds},
                                                        {"BDS B1C", 12, Bds},
                                                        {"BDS B2A", 13, Bds},
                                                        {"BDS B2B", 14, Bds},
                                                        {"GLONASS L1", 4, Glonass},
                                                        {"GLONASS L2", 5, Glonass},
                                                        {"Galileo E1C", 9, Galileo},
                                                        {"Galileo E5B", 10, Galileo},
                                                        {"Galileo E5A", 11, Galileo}}};
  return kRowsInfo;
}

const char* RinexSignalGrid::columnLabel(int column) {
  static const char* kLabels[kColumns] = {QT_TRANSLATE_NOOP("CRinexSettingDlg", "Pseudorange"), QT_TRANSLATE_NOOP("CRinexSettingDlg", "Carrier phase"), QT_TRANSLATE_NOOP("CRinexSettingDlg", "SNR"), QT_TRANSLATE_NOOP("CRinexSettingDlg", "Doppler")};
  return column >= 0 && column < kColumns ? kLabels[column] : "";
}

const char* RinexSignalGrid::systemLabel(System s) {
  static const char* kLabels[] = {"GPS", "BDS", "GLONASS", "GALILEO"};
  // There is no range check here, so s must be one of the four enum values.
  return kLabels[s];
}

void RinexSignalGrid::load(std::uint32_t mask) {
  // For example, mask 0x10000003 turns on rows GPS L1 and GPS L2P and only column 0 (pseudorange).
  // Mask 0 turns on every row and column.
  for (int r = 0; r < kRows; ++r) m_row[r] = mask == 0 || (mask >> rows()[r].bit & 1u);
  for (int c = 0; c < kColumns; ++c) m_column[c] = mask == 0 || (mask >> (kFirstKindBit + c) & 1u);
}

std::uint32_t RinexSignalGrid::mask() const {
  std::uint32_t m = 0;
  for (int r = 0; r < kRows; ++r)
    if (m_row[r]) m |= 1u << rows()[r].bit;
  for (int c = 0; c < kColumns; ++c)
    if (columnUsed(c)) m |= 1u << (kFirstKindBit + c);
  return m;
}

bool RinexSignalGrid::columnUsed(int column) const {
  for (int r = 0; r < kRows; ++r)
    if (box(r, column)) return true;
  return false;
}

bool RinexSignalGrid::systemUsed(System s) const {
  for (int r = 0; r < kRows; ++r)
    if (rows()[r].system == s && m_row[r]) return true;
  return false;
}

void RinexSignalGrid::toggleRow(int row) {
  if (row < 0 || row >= kRows) return;
  m_row[row] = !m_row[row];
  // Only switching a row on can bring in a column; switching it off leaves the columns as they
  // are.
  if (m_row[row]) ensureAColumn();
}

void RinexSignalGrid::ensureAColumn() {
  // A row switched on while no column is on would show nothing: it brings the first column.
  for (bool c : m_column)
    if (c) return;
  m_column[0] = true;
}

void RinexSignalGrid::toggleColumn(int column) {
  if (column < 0 || column >= kColumns) return;
  m_column[column] = !m_column[column];
}

void RinexSignalGrid::toggleSystem(System s) {
  // If any row of the system is on, all its rows go off. Only a system with no row on is switched
  // fully on.
  const bool on = !systemUsed(s);
  for (int r = 0; r < kRows; ++r)
    if (rows()[r].system == s) m_row[r] = on;
  if (on) ensureAColumn();
}
