// The fitting rule on its own, with a face whose widths are easy to follow:
// each byte is as wide as the size in points.
#include <gtest/gtest.h>

#include <string>

#include "ui/text_fit.h"

namespace {

double BytesWide(double points, const std::string& text) { return points * double(text.size()); }

TEST(TextFit, AFigureStepsDownUntilItFitsButNotBelowTheFloor) {
    struct Case {
        std::string text;
        double room, points, floor, want;
    } cases[] = {
        {"12345", 50, 9, 1, 9},  // fits as laid out
        {"12345", 40, 9, 1, 8},  // one step
        {"-\\1,234,567,890", 60, 9, 1, 4},
        {"-\\1,234,567,890", 60, 9, 6, 6},  // the floor holds even when too wide
        {"", 0, 9, 1, 9},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ui::FitPoints(BytesWide, c.text, c.room, c.points, c.floor, 1.0), c.want) << c.text;
    }
}

TEST(TextFit, ANameEndsInEllipsisOnAWholeCharacter) {
    const std::string name = "パーラー銀河０１";  // eight characters of three bytes
    EXPECT_EQ(ui::Elide(BytesWide, name, 24.0 * 9, 9), name);
    // Room for two characters and the ellipsis (itself three bytes).
    EXPECT_EQ(ui::Elide(BytesWide, name, 9.0 * 9, 9), "パー…");
    EXPECT_EQ(ui::Elide(BytesWide, name, 8.0 * 9, 9), "パ…");
    EXPECT_EQ(ui::Elide(BytesWide, name, 3.0 * 9, 9), "…");
    EXPECT_EQ(ui::Elide(BytesWide, name, 2.0 * 9, 9), "");
    EXPECT_EQ(ui::Elide(BytesWide, "abc", 3.0 * 9, 9), "abc");
}

}  // namespace
