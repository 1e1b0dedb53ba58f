// The listing texts, the column widths and the copied block.
#include <gtest/gtest.h>

#include "stats/listing.h"

namespace {

TEST(FillListing, RowTexts) {
    AppObjects app;
    app.StoreList.Append({2, "駅前店"});
    // Two stores share Id 2; the row shows the first one, 駅前店.
    app.StoreList.Append({2, "二つ目の同じ番号"});
    app.MachineList.Append({1200, "海物語"});
    const std::vector<PlayRecord> sel = {
        {1999, 7, 20, 5000, 12000, 2, 1200, "初当たり"},
        {1999, 2, 30, 3000, 1000, 9, 0, ""},
        {0, 0, 0, 1234567, 0, -5, 32767, "x"},
    };
    const auto rows = stats::FillListing(sel, app.Calendar, app.StoreList, app.MachineList);
    ASSERT_EQ(rows.size(), 3u);
    // Investment and payout stay plain numbers; only the balance gets the yen sign and separators.
    EXPECT_EQ(rows[0],
              (stats::ListingRow{"1999", "7", "20", "火", "5000", "12000", "\\7,000", "駅前店", "海物語", "初当たり"}));
    // Invalid date: "--"; Ids without a master entry and Id 0: "(不明)".
    EXPECT_EQ(rows[1],
              (stats::ListingRow{"1999", "2", "30", "--", "3000", "1000", "-\\2,000", "(不明)", "(不明)", ""}));
    // Year 0 leaves year, month and day empty. Store -5 and machine 32767 have no master entry.
    EXPECT_EQ(rows[2], (stats::ListingRow{"", "", "", "--", "1234567", "0", "-\\1,234,567", "(不明)", "(不明)", "x"}));
}

// A row's texts are made when first asked for; measured before that, every
// cell reads as the made text.
TEST(FillListing, RowsNotYetMadeMeasureAsTheirTexts) {
    AppObjects app;
    app.StoreList.Append({2, "駅前店"});
    // The third row's investment and payout are the int32 extremes, whose difference of
    // -4,294,967,295 lies outside 32 bits.
    const std::vector<PlayRecord> sel = {
        {1999, 7, 20, 5000, 12000, 2, 1200, "初当たり"},
        {0, 0, 0, -1234567, 0, -5, 32767, "x"},
        {2024, 2, 29, 2147483647, -2147483647 - 1, 0, 2, ""},
    };
    const auto made = stats::FillListing(sel, app.Calendar, app.StoreList, app.MachineList);
    const stats::ListingRows listing(sel, app.Calendar, app.StoreList, app.MachineList);
    ASSERT_EQ(listing.RowCount(), 3);
    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < stats::kListingColumnCount; ++c) {
            // Every cell of a row is measured before Row(r) is asked for, so each measurement sees
            // the row not yet made.
            EXPECT_EQ(listing.TextForWidth(r, c), made[size_t(r)][size_t(c)]) << r << " " << c;
        }
        EXPECT_EQ(listing.Row(r), made[size_t(r)]);
    }
}

TEST(FillListing, NoPlayGivesTheNothingFoundRow) {
    AppObjects app;
    const auto rows = stats::FillListing({}, app.Calendar, app.StoreList, app.MachineList);
    ASSERT_EQ(rows.size(), 1u);
    // An empty selection gives one row that spells 該当なし across its first four cells.
    EXPECT_EQ(rows[0], (stats::ListingRow{"該", "当", "な", "し", "", "", "", "", "", ""}));
}

TEST(ColumnWidths, SharesOfTheGridByWeight) {
    // The grid is 500 twips narrower than the width given.
    EXPECT_EQ(stats::ListingGridWidth(8400), 7900);
    // Each column is rounded on its own, so the ten sum to 7399. A weight of 400, for example,
    // gets 7400 × 400 / 8070 ≈ 366.8, which rounds to 367.
    const auto w = stats::ColumnWidths(7900);
    // 7400 twips shared by weights summing to 8070, rounded to whole twips.
    EXPECT_EQ(w, (std::array<int32_t, 10>{367, 229, 229, 229, 651, 651, 734, 1375, 1375, 1559}));
}

TEST(BlockText, TabsBetweenCellsAndCarriageReturnsBetweenRows) {
    std::vector<stats::ListingRow> rows(3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 10; ++c) rows[size_t(r)][size_t(c)] = std::to_string(r) + std::to_string(c);
    }
    // The arguments are the first row and column, then the last, with both ends included. Each
    // cell's text names its own row and column.
    EXPECT_EQ(stats::BlockText(rows, 0, 0, 0, 3), "00\t01\t02\t03");
    EXPECT_EQ(stats::BlockText(rows, 1, 8, 2, 9), "18\t19\r28\t29");
    EXPECT_EQ(stats::BlockText(rows, 2, 5, 2, 5), "25");
    // Rows past 2 and columns past 9 are dropped.
    EXPECT_EQ(stats::BlockText(rows, 2, 9, 7, 12), "29");  // clipped to the listing
}

}  // namespace
