// The signal grid of the RINEX settings: loading a stored mask, the row / column / system clicks,
// and the mask stored back.
#include <gtest/gtest.h>

#include "rinex/RinexSignalGrid.h"

namespace {

TEST(RinexSignalGridTest, LoadsClicksAndStoresTheMask) {
  RinexSignalGrid g;
  // Never stored: everything shows selected, and saving gives every signal with all four kinds.
  g.load(0);
  for (int r = 0; r < RinexSignalGrid::kRows; ++r)
    for (int c = 0; c < RinexSignalGrid::kColumns; ++c) EXPECT_TRUE(g.box(r, c));
  EXPECT_EQ(g.mask(), 0xF0007FFFu);

  // GPS L1 with pseudorange and carrier phase only.
  g.load(0x30000001u);
  EXPECT_TRUE(g.box(0, 0));
  EXPECT_TRUE(g.box(0, 1));
  EXPECT_FALSE(g.box(0, 2));
  EXPECT_FALSE(g.box(1, 0));
  EXPECT_EQ(g.mask(), 0x30000001u);

  // A row click switches the row; its other boxes follow their columns.
  g.toggleRow(10);  // GLONASS L1, bit 4
  EXPECT_TRUE(g.box(10, 0));
  EXPECT_TRUE(g.box(10, 1));
  EXPECT_FALSE(g.box(10, 3));
  EXPECT_EQ(g.mask(), 0x30000011u);
  // A column click switches the column for every selected row.
  g.toggleColumn(3);
  EXPECT_TRUE(g.box(0, 3));
  EXPECT_TRUE(g.box(10, 3));
  EXPECT_EQ(g.mask(), 0xB0000011u);
  // A system click switches all its rows: on when none was on, off when any was.
  g.toggleSystem(RinexSignalGrid::Galileo);
  EXPECT_EQ(g.mask() & 0xE00u, 0xE00u);
  g.toggleSystem(RinexSignalGrid::Galileo);
  EXPECT_EQ(g.mask() & 0xE00u, 0u);
  EXPECT_TRUE(g.systemUsed(RinexSignalGrid::Gps));
  EXPECT_FALSE(g.systemUsed(RinexSignalGrid::Bds));
  // With every row off, no column has a box set: no kind bit is stored.
  g.toggleRow(0);
  g.toggleRow(10);
  EXPECT_EQ(g.mask(), 0u);
  EXPECT_FALSE(g.columnUsed(0));
}

}  // namespace
