// The cumulative balance graph as the screen draws it.
#include <gtest/gtest.h>

#include <cmath>

#include "stats/screens.h"
#include "stats/tables.h"
#include "tests/stats/recording.h"

namespace {

using stats_test::DrawnLine;
using stats_test::RecordingPacer;
using stats_test::RecordingSurface;
using ui::LineStyle;

// Each balance becomes one play on the same date: a loss as investment and a win as payout, so the
// play's balance equals b.
stats::CumulativeSeries Series(std::initializer_list<int32_t> balances) {
    std::vector<PlayRecord> sel;
    for (int32_t b : balances) sel.push_back(PlayRecord{1999, 7, 20, b < 0 ? -b : 0, b > 0 ? b : 0, 0, 0, ""});
    return stats::BuildCumulative(sel);
}

// The pacer never stops, so DrawGraph runs to its end.
RecordingSurface Draw(const stats::CumulativeSeries& cum) {
    RecordingSurface s;
    RecordingPacer pace(s);
    stats::DrawGraph(s, pace, cum);
    return s;
}

// Coordinates are compared within 0.01 twip because the screen works them out in float. The width
// must be 1, so a line drawn at another width does not match.
bool HasLine(const RecordingSurface& s, float x1, float y1, float x2, float y2, uint32_t colour, LineStyle style) {
    for (const DrawnLine& l : s.lines) {
        if (std::abs(l.x1 - x1) < 0.01f && std::abs(l.y1 - y1) < 0.01f && std::abs(l.x2 - x2) < 0.01f &&
            std::abs(l.y2 - y2) < 0.01f && l.colour == colour && l.style == style && l.width == 1) {
            return true;
        }
    }
    return false;
}

int CountStyle(const RecordingSurface& s, LineStyle style) {
    int n = 0;
    // Each comparison counts as 0 or 1.
    for (const DrawnLine& l : s.lines) n += l.style == style;
    return n;
}

// Frame on the 3495 x 2295 twip surface: top 700, left 600, bottom 1995, right 3195.
constexpr float kTop = 700, kLeft = 600, kBottom = 1995, kRight = 3195;

TEST(DrawGraph, MixedResults) {
    const RecordingSurface s = Draw(Series({1000, -3000, 500}));
    EXPECT_EQ(s.log[0], "clear");
    EXPECT_EQ(s.log[1], "no picture");
    // The opening pause is 0.5 s and the one after the title 0.3 s, both logged in tenths.
    EXPECT_EQ(s.log[2], "wait 5");
    EXPECT_EQ(s.log[3], "text 収支累積");
    EXPECT_EQ(s.log[4], "chime");
    EXPECT_EQ(s.log[5], "wait 3");
    EXPECT_EQ(s.log.back(), "chime");

    // Totals {0, 1000, -2000, -1500} span 1000 down to -2000, so 3000 yen fill the 1295-twip
    // height. The three plays share the 2595-twip width.
    const double vscale = (kBottom - kTop) / 3000.0;
    const double hscale = (kRight - kLeft) / 3.0;
    // The maximum maps to the top and the minimum to the bottom: Y(1000) = 700, Y(-2000) = 1995
    // and Y(0) ≈ 1131.7.
    auto Y = [&](double v) { return float(kTop + vscale * (1000 - v)); };
    auto X = [&](int i) { return float(kLeft + hscale * i); };
    const float zero = Y(0);
    EXPECT_NEAR(zero - kTop, (kBottom - kTop) / 3.0, 0.01);  // a third of the way down

    // The vertical axis runs 100 past the frame at both ends. The zero line and the extreme lines
    // start 100 left of the axis and end 50 past the right edge.
    EXPECT_TRUE(HasLine(s, kLeft, kTop - 100, kLeft, kBottom + 100, stats::kBlack, LineStyle::Solid));
    EXPECT_TRUE(HasLine(s, kLeft - 100, zero, kRight + 50, zero, stats::kBlack, LineStyle::Solid));
    EXPECT_TRUE(HasLine(s, kLeft - 100, kTop, kRight + 50, kTop, stats::kBlack, LineStyle::Dotted));
    EXPECT_TRUE(HasLine(s, kLeft - 100, kBottom, kRight + 50, kBottom, stats::kBlack, LineStyle::Dotted));
    // Only the two extremes are drawn dotted.
    EXPECT_EQ(CountStyle(s, LineStyle::Dotted), 2);
    // The series starts at 0 before the first play, so three plays give four points and three blue
    // segments.
    const int64_t cum[4] = {0, 1000, -2000, -1500};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(
            HasLine(s, X(i - 1), Y(double(cum[i - 1])), X(i), Y(double(cum[i])), stats::kBlue, LineStyle::Solid))
            << i;
    }
    // A red circle of radius 20 marks every point, the starting 0 included.
    ASSERT_EQ(s.circles.size(), 4u);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(s.circles[size_t(i)].x, X(i));
        EXPECT_FLOAT_EQ(s.circles[size_t(i)].y, Y(double(cum[i])));
        EXPECT_EQ(s.circles[size_t(i)].radius, 20);
        EXPECT_EQ(s.circles[size_t(i)].colour, stats::kRed);
        EXPECT_EQ(s.circles[size_t(i)].style, LineStyle::Solid);
    }

    struct Want {
        const char* text;
        int32_t x, y;
        int16_t size;
        uint32_t colour;
    };
    // The "回" and "0" marks sit 70 above the zero line: 1131.67 - 70 rounds to 1062.
    const int32_t zy = int32_t(std::lround(zero - 70));
    // The maximum's value stands at y 600, 100 above the frame, and the minimum's at 1945, 50
    // above the bottom. "回" starts at 3245, 50 past the right edge.
    const Want texts[] = {
        {"収支累積", 500, 70, 14, stats::kGreen},    {"1,000", 10, 600, 9, stats::kBlack},
        {"-2,000", 10, 1945, 9, stats::kBlack},      {"円", 500, 400, 9, stats::kBlack},
        {"回", 3245, zy, 9, stats::kBlack},          {"0", 400, zy, 9, stats::kBlack},
        {"（全 3回）", 1800, 70, 14, stats::kBlack},
    };
    for (const Want& w : texts) {
        const auto* t = s.FindText(w.text);
        ASSERT_NE(t, nullptr) << w.text;
        EXPECT_EQ(t->x, w.x) << w.text;
        EXPECT_EQ(t->y, w.y) << w.text;
        EXPECT_EQ(t->size, w.size) << w.text;
        EXPECT_EQ(t->colour, w.colour) << w.text;
    }
}

TEST(DrawGraph, OnlyWinsOnlyLossesAndNoPlay) {
    struct Case {
        const char* name;
        stats::CumulativeSeries cum;
        float zeroY;
        bool upper, lower;
        size_t dots;
        const char* count;
    };
    // With only wins the lowest total is the starting 0, so the zero line lies on the bottom and
    // only the upper dotted line is drawn; only losses mirror this. With no play, or with all
    // totals 0, the zero line lies on the top and no dotted line is drawn.
    const Case cases[] = {
        {"only wins", Series({1000, 2000}), kBottom, true, false, 3, "（全 2回）"},
        {"only losses", Series({-1000, -500}), kTop, false, true, 3, "（全 2回）"},
        {"no play", Series({}), kTop, false, false, 1, "（全 0回）"},
        {"all totals zero", Series({0, 0}), kTop, false, false, 3, "（全 2回）"},
    };
    for (const Case& k : cases) {
        const RecordingSurface s = Draw(k.cum);
        EXPECT_TRUE(HasLine(s, kLeft - 100, k.zeroY, kRight + 50, k.zeroY, stats::kBlack, LineStyle::Solid)) << k.name;
        EXPECT_EQ(HasLine(s, kLeft - 100, kTop, kRight + 50, kTop, stats::kBlack, LineStyle::Dotted), k.upper)
            << k.name;
        EXPECT_EQ(HasLine(s, kLeft - 100, kBottom, kRight + 50, kBottom, stats::kBlack, LineStyle::Dotted), k.lower)
            << k.name;
        EXPECT_EQ(s.circles.size(), k.dots) << k.name;
        EXPECT_NE(s.FindText(k.count), nullptr) << k.name;
        EXPECT_NE(s.FindText("円"), nullptr) << k.name;
        EXPECT_NE(s.FindText("0"), nullptr) << k.name;
        // With no play, the single starting point sits at the top-left corner of the frame.
        if (k.dots == 1) {
            EXPECT_FLOAT_EQ(s.circles[0].x, kLeft);
            EXPECT_FLOAT_EQ(s.circles[0].y, kTop);
            EXPECT_TRUE(s.lines.size() == 2u);  // axis and zero line only
        }
    }
}

TEST(DrawResults, ShowsTheSummaryWithTheBalanceColouredBySign) {
    struct Case {
        const char* kachikin;
        const char* line;
        uint32_t colour;
    };
    const Case cases[] = {
        {"-\\5,000", "      -\\5,000円", stats::kRed},
        {"\\0", "           \\0円", stats::kBlue},
        {"\\12,345,678,901", "\\12,345,678,901円", stats::kBlue},
    };
    for (const Case& k : cases) {
        stats::SummaryTexts sum;
        sum.Seiseki = "3戦 (1勝 1敗 1分)";
        sum.Kachikin = k.kachikin;
        RecordingSurface s;
        RecordingPacer pace(s);
        stats::DrawResults(s, pace, sum);
        // The title comes before any wait. The record line follows a 0.5 s pause and the balance a
        // 0.3 s one, each followed by a chime.
        EXPECT_EQ(s.log, (std::vector<std::string>{"clear", "text 成　績", "chime", "wait 5", "text 3戦 (1勝 1敗 1分)",
                                                   "chime", "wait 3", std::string("text ") + k.line, "chime"}));
        const auto* line = s.FindText(k.line);
        EXPECT_EQ(line->x, 100);
        EXPECT_EQ(line->y, 1500);
        EXPECT_EQ(line->size, 24);
        EXPECT_EQ(line->colour, k.colour);
        EXPECT_EQ(s.FindText("成　績")->colour, stats::kGreen);
    }
}

// The extremes' values stay left of the axis however long, and the zero mark
// gives way where it would run into one of them.
TEST(DrawGraph, ExtremesFitLeftOfTheAxisAndZeroGivesWay) {
    // The totals run 0, 2,000,000,000, 0, -1,000,000.
    const auto cum = stats::BuildCumulative({PlayRecord{1999, 7, 20, 0, 2000000000, 0, 0, ""},
                                             PlayRecord{1999, 7, 21, 2000000000, 0, 0, 0, ""},
                                             PlayRecord{1999, 7, 22, 1000000, 0, 0, 0, ""}});
    RecordingSurface s;
    RecordingPacer pace(s);
    stats::DrawGraph(s, pace, cum);
    const auto* max = s.FindText("2,000,000,000");
    const auto* min = s.FindText("-1,000,000");
    ASSERT_NE(max, nullptr);
    ASSERT_NE(min, nullptr);
    // Each value starts at x 10, and its face width at its own size must end by 600, where the
    // axis stands.
    for (const auto* t : {max, min}) {
        EXPECT_EQ(t->x, 10);
        EXPECT_LE(t->x + s.FaceTextWidth(t->size, t->text), 600) << t->text;
    }
    // The zero line lies just above the bottom: "0" would stand on the minimum's value.
    EXPECT_EQ(s.FindText("0"), nullptr);

    // With the zero line clear of both values the mark is drawn as usual.
    RecordingSurface t;
    RecordingPacer pace2(t);
    // Totals 0, 5000, -5000 put the zero line midway between the extremes.
    stats::DrawGraph(t, pace2,
                     stats::BuildCumulative(
                         {PlayRecord{1999, 7, 20, 0, 5000, 0, 0, ""}, PlayRecord{1999, 7, 21, 10000, 0, 0, 0, ""}}));
    EXPECT_NE(t.FindText("0"), nullptr);
}

}  // namespace
