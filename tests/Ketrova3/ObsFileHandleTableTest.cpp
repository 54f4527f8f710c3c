// The table behind the 32-bit file numbers of tagOBSFILE.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "Ketrova3/ObsFileHandleTable.h"

TEST(ObsFileHandleTable, NumbersFindTheirFilesUntilClosed)
{
    ObsFileHandleTable table;
    // Zero means no file: adding a null stream yields 0, and looking up 0 finds nothing.
    EXPECT_EQ(table.add(nullptr), 0u) << "no number for no file";
    EXPECT_EQ(table.find(0), nullptr);

    std::FILE* a = std::tmpfile();
    std::FILE* b = std::tmpfile();
    ASSERT_TRUE(a && b);
    const KetrovaFileHandle ha = table.add(a);
    const KetrovaFileHandle hb = table.add(b);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(hb, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(table.find(ha), a);
    EXPECT_EQ(table.find(hb), b);
    EXPECT_EQ(table.size(), 2u);

    EXPECT_TRUE(table.close(ha));
    EXPECT_EQ(table.find(ha), nullptr) << "a closed number finds nothing";
    EXPECT_FALSE(table.close(ha)) << "closing twice is refused, not a double close";
    EXPECT_EQ(table.find(hb), b);
    EXPECT_EQ(table.find(0xDEADBEEFu), nullptr) << "a forged number finds nothing";

    // A later file gets a fresh number, so a record still holding the old one cannot reach it.
    std::FILE* c = std::tmpfile();
    ASSERT_TRUE(c);
    const KetrovaFileHandle hc = table.add(c);
    EXPECT_NE(hc, ha);
    // closeAll empties the table, so even hb, never closed by itself, stops resolving.
    table.closeAll();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(hb), nullptr);
}

TEST(ObsFileHandleTable, ManyFilesGetDistinctNonZeroNumbers)
{
    ObsFileHandleTable table;
    std::set<KetrovaFileHandle> seen;
    // Closing at i = 0, 3, …, 48 closes 17 of the 50 files, leaving 50 − 17 = 33 in the table.
    for (int i = 0; i < 50; ++i) {
        std::FILE* f = std::tmpfile();
        ASSERT_TRUE(f);
        const KetrovaFileHandle h = table.add(f);
        EXPECT_NE(h, 0u);
        // The set also holds the numbers of closed files, so this checks that a closed number is
        // never handed out again.
        EXPECT_TRUE(seen.insert(h).second);
        if (i % 3 == 0) {
            EXPECT_TRUE(table.close(h));
        }
    }
    EXPECT_EQ(table.size(), 33u);
}
