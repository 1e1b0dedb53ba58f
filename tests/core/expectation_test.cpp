#include "core/expectation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace {

const KindRecord kFourYen{1, "4円パチンコ", 400, KindUnit::Ball, 400};
const KindRecord kFourYenAt357{2, "4円3.57", 400, KindUnit::Ball, 357};
const KindRecord kTwentyYenSlot{3, "20円スロット", 2000, KindUnit::Medal, 2000};
const KindRecord kFiveYenSlotAt4{4, "5円4.0", 500, KindUnit::Medal, 400};

PlayRecord Play(int32_t toushi, int32_t kaishuu, int32_t spins, int32_t jackpots) {
    PlayRecord p;
    p.DYear = 2024;
    p.DMonth = 5;
    p.DDay = 4;
    p.DToushi = toushi;
    p.DKaishuu = kaishuu;
    p.DMId = 12;
    p.DKId = 1;
    p.DSpins = spins;
    p.DJackpots = jackpots;
    return p;
}

TEST(Expectation, BorderAtTheKindsPrices) {
    struct Case {
        MachineSpec machineSpec;
        KindRecord kind;
        double border;  // worked out by hand: 1000 ÷ (balls ÷ odds × exchange)
    };
    const std::vector<Case> cases = {
        {{12, 31970, 1500, 0}, kFourYen, 53.3},       // the worked case: 1000 ÷ (1500 ÷ 319.7 × 4)
        {{12, 10560, 1380, 0}, kFourYenAt357, 21.4},  // 1000 ÷ (1380 ÷ 105.6 × 3.57)
        {{12, 20000, 1000, 0}, kFourYen, 50.0},       // 1000 ÷ (1000 ÷ 200 × 4)
        {{12, 10000, 1000, 0}, kFourYenAt357, 28.0},  // 1000 ÷ 35.7 = 28.01
    };
    for (const Case& c : cases) {
        const std::optional<double> b = BorderRate(c.machineSpec, c.kind);
        ASSERT_TRUE(b.has_value());
        EXPECT_NEAR(*b, c.border, 0.05) << c.machineSpec.DOdds;
    }
    // Without odds, balls or an exchange price there is no border, and nothing divides by zero.
    EXPECT_FALSE(BorderRate({12, 0, 1500, 0}, kFourYen));
    EXPECT_FALSE(BorderRate({12, 31970, 0, 0}, kFourYen));
    EXPECT_FALSE(BorderRate({12, 31970, 1500, 0}, KindRecord{9, "価格なし", 400, KindUnit::Ball, 0}));
}

TEST(Expectation, SpinsPerThousandYen) {
    EXPECT_DOUBLE_EQ(*SpinRate(Play(20000, 0, 1000, 3)), 50.0);
    EXPECT_DOUBLE_EQ(*SpinRate(Play(1500, 0, 31, 0)), 31.0 / 1.5);
    EXPECT_DOUBLE_EQ(*SpinRate(Play(1000, 0, 0, 0)), 0.0);
    EXPECT_FALSE(SpinRate(Play(0, 5000, 100, 0)));  // played on won balls only
    EXPECT_FALSE(SpinRate(Play(20000, 0, PlayRecord::kNotNoted, 3)));
}

TEST(Expectation, WorthAndLuckWorkedByHand) {
    struct Case {
        const char* what;
        PlayRecord play;
        KindRecord kind;
        MachineSpec machineSpec;
        double work;
        double luck;
    };
    const std::vector<Case> cases = {
        // 1,000 spins at 1/200 should bring 5 jackpots; 7 came: 2 × 1,000 balls × 4円 of luck.
        {"two above", Play(20000, 25000, 1000, 7), kFourYen, {12, 20000, 1000, 0}, 5000 - 8000, 8000},
        // 300 spins at 1/100 should bring 3; 2 came: one jackpot of 1,500 balls at 3.57円 short.
        {"one short", Play(20000, 10000, 300, 2), kFourYenAt357, {12, 10000, 1500, 0}, -10000 + 5355, -5355},
        // 3,197 spins at 1/319.7 bring exactly 10: no luck, 仕事量 = 収支.
        {"as expected", Play(40000, 52000, 3197, 10), kFourYen, {12, 31970, 1500, 0}, 12000, 0},
        // The worked case: 600 games at 105 % on 20円 等価 are worth 600 × 3 × (1.05 × 20 − 20) = +1,800円.
        {"slot worked case", Play(10000, 8000, 600, PlayRecord::kNotNoted), kTwentyYenSlot, {12, 0, 0, 10500},
         1800, -2000 - 1800},
        // 1,000 games at 110 % on 5円 cashed at 4円: 3,000 medals × (1.1 × 4 − 5) = −1,800円.
        {"slot below its price", Play(5000, 7000, 1000, 4), kFiveYenSlotAt4, {12, 0, 0, 11000}, -1800, 2000 + 1800},
        // No spins and no jackpots: nothing was expected, so the whole result is 仕事量.
        {"no spins", Play(1000, 0, 0, 0), kFourYen, {12, 31970, 1500, 0}, -1000, 0},
    };
    for (const Case& c : cases) {
        const std::optional<PlayWorth> w = WorthOf(c.play, &c.kind, &c.machineSpec);
        ASSERT_TRUE(w.has_value()) << c.what;
        EXPECT_NEAR(w->work, c.work, 1e-6) << c.what;
        EXPECT_NEAR(w->luck, c.luck, 1e-6) << c.what;
    }
}

TEST(Expectation, WorkAndLuckAlwaysAddUpToTheBalance) {
    std::mt19937 random(19);
    std::uniform_int_distribution<int32_t> money(0, 200000);
    std::uniform_int_distribution<int32_t> spins(0, 9000);
    std::uniform_int_distribution<int32_t> jackpots(0, 60);
    for (int k = 0; k < 2000; ++k) {
        const PlayRecord p = Play(money(random), money(random), spins(random), jackpots(random));
        const MachineSpec machineSpec{12, 1000 + money(random), 100 + jackpots(random) * 50, 9000 + jackpots(random) * 50};
        for (const KindRecord& kind : {kFourYen, kFourYenAt357, kTwentyYenSlot, kFiveYenSlotAt4}) {
            const std::optional<PlayWorth> w = WorthOf(p, &kind, &machineSpec);
            ASSERT_TRUE(w.has_value());
            ASSERT_NEAR(w->work + w->luck, double(p.Balance()), 1e-6 * (1 + std::abs(double(p.Balance()))));
        }
    }
}

TEST(Expectation, NothingWithoutKindSpecOrCounts) {
    const MachineSpec pachinko{12, 31970, 1500, 0};
    const MachineSpec slot{12, 0, 0, 10500};
    const PlayRecord p = Play(20000, 30000, 1000, 3);
    EXPECT_FALSE(WorthOf(p, nullptr, &pachinko));
    EXPECT_FALSE(WorthOf(p, &kFourYen, nullptr));
    EXPECT_FALSE(WorthOf(p, &kFourYen, &slot));             // a pachinko play needs odds and balls
    EXPECT_FALSE(WorthOf(p, &kTwentyYenSlot, &pachinko));   // a slot play the payout rate
    const MachineSpec noBalls{12, 31970, 0, 0};
    EXPECT_FALSE(WorthOf(p, &kFourYen, &noBalls));
    EXPECT_FALSE(WorthOf(Play(20000, 30000, 1000, PlayRecord::kNotNoted), &kFourYen, &pachinko));
    EXPECT_FALSE(WorthOf(Play(20000, 30000, PlayRecord::kNotNoted, 3), &kFourYen, &pachinko));
    EXPECT_FALSE(WorthOf(Play(20000, 30000, PlayRecord::kNotNoted, 3), &kTwentyYenSlot, &slot));
    for (const KindRecord& noPrice : {KindRecord{1, "", 0, KindUnit::Ball, 400}, KindRecord{1, "", 400, KindUnit::Ball, 0},
                                      KindRecord{1, "", 0, KindUnit::Medal, 0}}) {
        EXPECT_FALSE(WorthOf(p, &noPrice, &pachinko));
        EXPECT_FALSE(WorthOf(p, &noPrice, &slot));
    }

    // Looked up by the play's Ids: kind 0, a kind or machine the lists lack.
    KindData kinds;
    kinds.Append(kFourYen);
    MachineSpecData specs;
    specs.Set(pachinko);
    EXPECT_TRUE(WorthOf(p, kinds, specs));
    PlayRecord other = p;
    other.DKId = 0;
    EXPECT_FALSE(WorthOf(other, kinds, specs));
    other.DKId = 7;
    EXPECT_FALSE(WorthOf(other, kinds, specs));
    other = p;
    other.DMId = 13;
    EXPECT_FALSE(WorthOf(other, kinds, specs));
}

TEST(Expectation, SpecListKeepsOneSortedSpecPerMachine) {
    MachineSpecData specs;
    specs.Set({30, 31970, 1500, 0});
    specs.Set({2, 0, 0, 10550});
    specs.Set({30, 10560, 1380, 0});  // replaces
    specs.Set({7, 0, 0, 0});          // an empty スペック is none
    ASSERT_EQ(specs.Count(), 2);
    EXPECT_EQ(specs.Records()[0].DId, 2);
    EXPECT_EQ(specs.Find(30)->DOdds, 10560);
    EXPECT_EQ(specs.Find(7), nullptr);
    specs.Set({2, 0, 0, 0});
    EXPECT_EQ(specs.Find(2), nullptr);
    EXPECT_EQ(specs.Count(), 1);
}

}  // namespace
