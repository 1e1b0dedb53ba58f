/*
 * Tests the reading of the odds, balls and rate boxes and the border text built from a spec.
 * ReadSpecTexts takes the three box texts and returns a MachineSpec with odds and rate scaled by
 * 100, so "319.7" becomes 31970 and "105.5%" becomes 10550. It accepts a leading "1/", full-width
 * digits and surrounding blanks. On a bad box it returns nothing and names that box through its
 * out-parameter. SpecTextsOf turns a spec back into box texts, and BorderText writes one line per
 * kind.
 */
#include "master/machine_figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using master::SpecBox;
using master::SpecTexts;

TEST(MachineSpecs, BoxesReadAsPlayersTypeThem) {
    struct Case {
        SpecTexts texts;
        SpecBox bad;
        MachineSpec machineSpec;  // when read
    };
    // Each box has a limit: up to two decimals, odds below 100000, whole balls below 100000 and a
    // rate below 1000, so "319.755", "1500.5" and "1000" are each refused.
    const std::vector<Case> cases = {
        {{"319.7", "1500", ""}, SpecBox::None, {12, 31970, 1500, 0}},
        {{"1/319.7", "1500", ""}, SpecBox::None, {12, 31970, 1500, 0}},
        {{" １／３１９．７ ", "１５００", ""}, SpecBox::None, {12, 31970, 1500, 0}},
        {{"99.25", "", ""}, SpecBox::None, {12, 9925, 0, 0}},
        {{"", "", "105.5"}, SpecBox::None, {12, 0, 0, 10550}},
        {{"", "", "105.5%"}, SpecBox::None, {12, 0, 0, 10550}},
        {{"", "", "１１０％"}, SpecBox::None, {12, 0, 0, 11000}},
        {{"", "", ""}, SpecBox::None, {12, 0, 0, 0}},
        {{"99999.99", "99999", "999.99"}, SpecBox::None, {12, 9999999, 99999, 99999}},
        {{"319.75", "", ""}, SpecBox::None, {12, 31975, 0, 0}},
        {{"319.755", "", ""}, SpecBox::Odds, {}},
        {{"1/", "", ""}, SpecBox::Odds, {}},
        {{"100000", "", ""}, SpecBox::Odds, {}},
        {{"約320", "", ""}, SpecBox::Odds, {}},
        {{"-5", "", ""}, SpecBox::Odds, {}},
        {{"", "1500.5", ""}, SpecBox::Balls, {}},
        {{"", "100000", ""}, SpecBox::Balls, {}},
        {{"", "", "1000"}, SpecBox::Rate, {}},
        {{"", "", "1.2.3"}, SpecBox::Rate, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.odds + "|" + c.texts.balls + "|" + c.texts.rate);
        SpecBox bad = SpecBox::None;
        const std::optional<MachineSpec> machineSpec = master::ReadSpecTexts(12, c.texts, bad);
        EXPECT_EQ(bad, c.bad);
        // A spec comes back exactly when no box is marked bad.
        EXPECT_EQ(machineSpec.has_value(), c.bad == SpecBox::None);
        if (!machineSpec) continue;
        EXPECT_EQ(*machineSpec, c.machineSpec);
        // What the boxes show for a スペック reads back as the same スペック.
        SpecBox again = SpecBox::None;
        // Reading the texts a spec shows must give back the same spec.
        EXPECT_EQ(master::ReadSpecTexts(12, master::SpecTextsOf(&*machineSpec), again), machineSpec);
    }
    EXPECT_EQ(master::SpecTextsOf(nullptr).odds, "");
    const MachineSpec machineSpec{12, 31905, 1500, 10550};
    // Odds keep both decimals (31905 gives "319.05"), but the rate drops a trailing zero (10550
    // gives "105.5").
    EXPECT_EQ(master::SpecTextsOf(&machineSpec).odds, "319.05");
    EXPECT_EQ(master::SpecTextsOf(&machineSpec).rate, "105.5");
}

TEST(MachineSpecs, BordersAtEachKindsPrices) {
    KindData kinds;
    kinds.Replace(UsualKinds());
    // A price of 357 is read as 3.57 yen per ball, which gives 53.28 × 4 ÷ 3.57 = 59.7.
    kinds.Append({5, "4円3.57", 400, KindUnit::Ball, 357});
    // A kind with price 0 gets a line saying its unit price is not set, not a border.
    kinds.Append({6, "価格なし", 0, KindUnit::Ball, 0});
    // 1,000 ÷ (1,500 ÷ 319.7 × 4) = 53.28; × 4 ÷ 1 at 1円; × 4 ÷ 3.57 at 3.57円.
    EXPECT_EQ(master::BorderText({12, 31970, 1500, 0}, kinds),
              "4円パチンコ　ボーダー 53.3回/千円\n"
              "1円パチンコ　ボーダー 213.1回/千円\n"
              "4円3.57　ボーダー 59.7回/千円\n"
              "価格なし　単価が未設定です");
    // 1,000 games at 105 %: 3,000 medals × 1円 at 20円, × 0.25円 at 5円.
    EXPECT_EQ(master::BorderText({12, 0, 0, 10500}, kinds),
              "20円スロット　期待値 \\3,000/千G\n"
              "5円スロット　期待値 \\750/千G");
    EXPECT_EQ(master::BorderText({12, 31970, 0, 0}, kinds), "");  // no balls: no border
    // With no kinds there is nothing to price, so the text is empty.
    EXPECT_EQ(master::BorderText({12, 31970, 1500, 0}, KindData()), "");
}

}  // namespace
