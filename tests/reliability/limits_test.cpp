// A ledger past the old 16-bit limits (40,000 plays) and totals past 32 bits,
// through the main window, the entry window, the statistics and a save. The
// expected figures are worked out here, apart from the program's own sums
// and formats.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "shell/shell_helpers.h"
#include "stats/toukei.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "ui/look.h"
#include "ui/qt_drawing_surface.h"

namespace {

using shelltest::Child;
using shelltest::Harness;

constexpr int kPlays = 40000;

// "¥" and the digits grouped by three, as a person reads a large amount.
std::string YenGrouped(int64_t v) {
    std::string digits = std::to_string(v < 0 ? 0 - uint64_t(v) : uint64_t(v));
    for (int pos = int(digits.size()) - 3; pos > 0; pos -= 3) digits.insert(size_t(pos), ",");
    return (v < 0 ? "-¥" : "¥") + digits;
}

struct Record {
    int64_t wins = 0, losses = 0, draws = 0, balance = 0, maxCumulative = 0;
};

// Counted the plain way; the draw amount is 0, so only a balance of 0 is a draw.
Record Count(const std::vector<PlayRecord>& plays) {
    Record r;
    int64_t cumulative = 0;
    for (const PlayRecord& p : plays) {
        const int64_t b = int64_t(p.DKaishuu) - int64_t(p.DToushi);
        (b > 0 ? r.wins : b < 0 ? r.losses : r.draws) += 1;
        r.balance += b;
        cumulative += b;
        r.maxCumulative = std::max(r.maxCumulative, cumulative);
    }
    return r;
}

std::string RecordLine(const Record& r) {
    return std::to_string(r.wins + r.losses + r.draws) + "戦 (" + std::to_string(r.wins) + "勝 " +
           std::to_string(r.losses) + "敗 " + std::to_string(r.draws) + "分)";
}

// 40,000 plays in date order, two a day from 1960 on: mostly wins of two
// billion yen each, so that the win count passes 32,767 and the total passes
// 32 bits; stores, machines and a comment now and then.
AppObjects BigLedger() {
    using namespace std::chrono;
    AppObjects app;
    app.Settings.Sound = true;
    for (int16_t id = 1; id <= 5; ++id) app.StoreList.Append({id, "店" + std::to_string(id)});
    for (int16_t id = 1; id <= 3; ++id) app.MachineList.Append({id, "台" + std::to_string(id)});
    std::vector<PlayRecord> plays;
    plays.reserve(kPlays);
    sys_days day = year{1960} / January / 1;
    for (int i = 0; i < kPlays; ++i) {
        if (i > 0 && i % 2 == 0) day += days{1};
        const year_month_day d{day};
        PlayRecord p;
        p.DYear = int16_t(int(d.year()));
        p.DMonth = int16_t(unsigned(d.month()));
        p.DDay = int16_t(unsigned(d.day()));
        if (i % 20 == 0) {
            p.DToushi = 5000;  // a loss
        } else if (i % 20 == 1) {
            p.DToushi = p.DKaishuu = 3000;  // a draw
        } else {
            p.DToushi = 1000;
            p.DKaishuu = 2000000000;
        }
        p.DSId = int16_t(i % 5 + 1);
        p.DMId = int16_t(i % 3);
        if (i % 100 == 0) p.DComment = "記録" + std::to_string(i);
        plays.push_back(std::move(p));
    }
    app.Plays.Replace(std::move(plays));
    return app;
}

// The results screen comes from the window's timer half a second after it
// opens; the screen buttons are pressed after it, as a person would.
void WaitForResults(Toukei& w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Surface().DrawnTexts().size() >= 3; }, 5000));
}

TEST(Limits, FortyThousandPlaysLoadShowEditCountAndSaveWhole) {
    Harness h;
    const AppObjects ledger = BigLedger();
    ASSERT_TRUE(storage::SaveLedger(ledger, "taro.lgd", "taro.Bak").ok);
    const Record expected = Count(ledger.Plays.Records());
    ASSERT_GT(expected.wins, 32767);
    ASSERT_GT(expected.balance, int64_t(std::numeric_limits<uint32_t>::max()));

    // Loaded at start-up: the record line with real numbers, the total in full.
    h.SetStartUser("taro");
    h.Start();
    EXPECT_TRUE(h.fake.dialogs.shown.empty());
    ASSERT_EQ(h.app.Plays.ListCount(), kPlays);
    EXPECT_EQ(ui::S(shelltest::Text(*h.form, "Seiseki")), RecordLine(expected));
    EXPECT_EQ(ui::S(shelltest::Text(*h.form, "HKingaku")), YenGrouped(expected.balance));

    // The entry window holds every play; OK stores them all again.
    h.during = [&](QDialog& dialog) {
        auto* grid = Child<QTableView>(dialog, "IGrid");
        EXPECT_EQ(grid->model()->rowCount(), kPlays + 5);  // and five empty rows
        const QModelIndex last = grid->model()->index(kPlays - 1, 5);
        EXPECT_EQ(grid->model()->data(last).toString(), "2000000000");
        QTest::mouseClick(Child<QPushButton>(dialog, "ISave"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    h.Click("MInput");
    EXPECT_TRUE(h.fake.dialogs.shown.empty());
    ASSERT_TRUE(h.app.Settings.Corrected);
    EXPECT_EQ(h.app.Plays.Records(), ledger.Plays.Records());
    EXPECT_EQ(ui::S(shelltest::Text(*h.form, "HKingaku")), YenGrouped(expected.balance));

    // The statistics: the same record and total, every play listed, the graph
    // drawn up to the largest cumulative balance.
    h.during = [&](QDialog& dialog) {
        auto& toukei = static_cast<Toukei&>(dialog);
        WaitForResults(toukei);
        EXPECT_EQ(ui::S(Child<QLabel>(dialog, "HSeiseki")->text()), RecordLine(expected));
        EXPECT_EQ(ui::S(Child<QLabel>(dialog, "HKachikin")->text()), YenGrouped(expected.balance));
        EXPECT_EQ(Child<QTableView>(dialog, "HGrid")->model()->rowCount(), kPlays);
        QTest::mouseClick(Child<QAbstractButton>(dialog, "SGraph"), Qt::LeftButton);
        const auto& texts = toukei.Surface().DrawnTexts();
        const std::string top = YenGrouped(expected.maxCumulative).substr(std::string("¥").size());
        // Whole, or in 万 and 億 with the whole figure as its tooltip and spoken text.
        const auto& explained = toukei.Surface().Explained();
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), top) != texts.end() ||
                    std::any_of(explained.begin(), explained.end(), [&](const auto& e) { return e.second == top + "円"; }))
            << top;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "（全 40000回）"), texts.end());
        QTest::mouseClick(Child<QAbstractButton>(dialog, "TEnd"), Qt::LeftButton);
    };
    h.Click("MDisp");
    EXPECT_EQ(h.opened, (std::vector<std::string>{"Nyuuryoku", "Toukei"}));

    // Saved through the main window and read back: not one play lost or changed.
    h.Trigger("FSave");
    ASSERT_FALSE(h.app.Settings.Corrected);
    EXPECT_TRUE(h.fake.dialogs.shown.empty());
    AppObjects back;
    EXPECT_TRUE(storage::LoadUser(back, "taro.lgd"));
    EXPECT_EQ(back.Plays.Records(), ledger.Plays.Records());
    EXPECT_EQ(back.StoreList.Records(), ledger.StoreList.Records());
    EXPECT_EQ(back.MachineList.Records(), ledger.MachineList.Records());
}

TEST(Limits, TotalsAtTheExtremesOfThe32BitAmounts) {
    // Every play as far as one play goes: the balance of each is 4,294,967,295
    // yen one way or the other, and 40,000 of them add up to about 1.7e14.
    struct Row {
        const char* what;
        int32_t toushi, kaishuu;
        std::string record;  // MainForm's Seiseki and Toukei's HSeiseki
        std::string total;   // MainForm's HKingaku and Toukei's HKachikin
        std::string toushiAverage;
    } const rows[] = {
        {"largest win", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
         "40000戦 (40000勝 0敗 0分)", "¥171,798,691,800,000", "-¥2,147,483,648"},
        {"largest loss", std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
         "40000戦 (0勝 40000敗 0分)", "-¥171,798,691,800,000", "¥2,147,483,647"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        AppObjects ledger;
        std::vector<PlayRecord> plays(kPlays, PlayRecord{2000, 1, 1, row.toushi, row.kaishuu, 0, 0, ""});
        ledger.Plays.Replace(plays);
        ASSERT_EQ(YenGrouped(Count(plays).balance), row.total);  // the table agrees with the plain count
        ASSERT_TRUE(storage::SaveLedger(ledger, "taro.lgd", "taro.Bak").ok);

        h.SetStartUser("taro");
        h.Start();
        EXPECT_EQ(ui::S(shelltest::Text(*h.form, "Seiseki")), row.record);
        EXPECT_EQ(ui::S(shelltest::Text(*h.form, "HKingaku")), row.total);
        h.during = [&](QDialog& dialog) {
            WaitForResults(static_cast<Toukei&>(dialog));
            EXPECT_EQ(ui::S(Child<QLabel>(dialog, "HSeiseki")->text()), row.record);
            EXPECT_EQ(ui::S(Child<QLabel>(dialog, "HKachikin")->text()), row.total);
            EXPECT_EQ(ui::S(Child<QLabel>(dialog, "HToushiAve")->text()), row.toushiAverage);
            for (const char* screen : {"SGraph", "SAdvice"}) {
                QTest::mouseClick(Child<QAbstractButton>(dialog, screen), Qt::LeftButton);
            }
        };
        h.Click("MDisp");
        EXPECT_EQ(h.opened, std::vector<std::string>{"Toukei"});
    }
}

}  // namespace
