// The chart and calendar tabs inside the 詳細分析 window: their place among
// the tabs, the chart's bars against the 月別 and 年別 tables as conditions
// change, the calendar following the conditions, and a double-clicked day
// selecting its month in 月別.
#include <gtest/gtest.h>

#include <QBarSet>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <map>
#include <random>

#include "analysis/bunseki.h"
#include "analysis/calendar_tab.h"
#include "analysis/chart_tab.h"
#include "support/fakes.h"

namespace {

using analysis::TableKind;

// WakeKin is 1000. Four stores and four machines exist, while the random Ids run from 0 to 4, so
// Id 0 also appears.
class BunsekiChartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.Settings.WakeKin = 1000;
        for (int16_t id = 1; id <= 4; ++id) {
            app.StoreList.Append({id, "店" + std::to_string(id)});
            app.MachineList.Append({id, "台" + std::to_string(id)});
        }
        // A few hundred plays over 2022/11 .. 2024/06, with draws and Id 0.
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> month(0, 19), day(1, 28), money(0, 40), id(0, 4);
        std::vector<PlayRecord> plays;
        for (int i = 0; i < 300; ++i) {
            // m runs 10..29 counted from 2022/01. For example, 29 gives year 2022 + 29 / 12 = 2024
            // and month 29 % 12 + 1 = 6, while 10 gives 2022/11.
            const int m = 10 + month(rng);  // months since 2022/01, 0-based
            PlayRecord p{int16_t(2022 + m / 12), int16_t(m % 12 + 1), int16_t(day(rng)), money(rng) * 1000,
                         money(rng) * 1100,      int16_t(id(rng)),    int16_t(id(rng)),  ""};
            // Every 17th play (i = 0, 17, ..., 289, which is 18 plays) returns its investment plus
            // 500.
            if (i % 17 == 0) p.DKaishuu = p.DToushi + 500;  // a draw at 1000
            plays.push_back(p);
        }
        app.Plays.Replace(plays);
    }

    // The 月別 or 年別 table as plain texts, by key.
    static std::map<std::string, std::vector<std::string>> Rows(const Bunseki& w, TableKind kind) {
        std::map<std::string, std::vector<std::string>> rows;
        // Rows are keyed by their kKey text. A later row with the same key replaces an earlier
        // one.
        for (const auto& r : w.TableOf(kind).rows) rows[r[analysis::kKey]] = r;
        return rows;
    }

    // Every bar against the table row of its month (or year).
    static void ExpectChartMatchesTable(const Bunseki& w) {
        const BChart* chart = w.ChartTab();
        const analysis::MonthChartData& f = chart->Figures();
        const auto rows = Rows(w, f.byYear ? TableKind::Year : TableKind::Month);
        ASSERT_EQ(chart->GainSet()->count(), int(f.bars.size()));
        int64_t running = 0;
        for (int i = 0; i < int(f.bars.size()); ++i) {
            const analysis::ChartBar& b = f.bars[size_t(i)];
            char key[16];
            if (f.byYear) {
                std::snprintf(key, sizeof key, "%d", b.year);
            } else {
                std::snprintf(key, sizeof key, "%d/%02d", b.year, b.month);
            }
            // Keys may carry the interval's mark.
            auto it = rows.find(key);
            if (it == rows.end()) it = rows.find(std::string(key) + "★");
            if (it == rows.end()) it = rows.find(std::string(key) + "▼");
            // Only one of the two sets is non-zero for a bar, so their sum is the bar's balance.
            const double shown = chart->GainSet()->at(i) + chart->LossSet()->at(i);
            if (it == rows.end()) {
                EXPECT_EQ(shown, 0.0) << key;
                EXPECT_EQ(b.stats.games, 0) << key;
                running += 0;
            } else {
                const auto& row = it->second;
                // The exported table holds plain numbers, so the balance text parses directly.
                EXPECT_EQ(shown, std::stod(row[analysis::kBalance])) << key;
                EXPECT_EQ(std::to_string(b.stats.games), row[analysis::kGames]) << key;
                EXPECT_EQ(std::to_string(b.stats.wins), row[analysis::kWins]) << key;
                EXPECT_EQ(std::to_string(b.stats.draws), row[analysis::kDraws]) << key;
                // An empty payout-rate cell appears in the tooltip as "--". Otherwise the tooltip
                // shows the number followed by %.
                const std::string rate = row[analysis::kPayoutRate].empty() ? "--" : row[analysis::kPayoutRate] + "%";
                EXPECT_TRUE(chart->BarTip(i).contains(QString::fromStdString("回収率 " + rate))) << key;
                running += std::stoll(row[analysis::kBalance]);
            }
            EXPECT_EQ(chart->CumulativeLine()->at(i).y(), double(running)) << key;
        }
        // The line ends at the overview's balance.
        EXPECT_EQ(running, w.Logic().Total().balance);
    }

    AppObjects app;
    fakes::FakeServices fx;
};

TEST_F(BunsekiChartsTest, TabsFollowTheTablesInOrder) {
    Bunseki w(app, fx.services);
    w.show();
    auto* tabs = w.findChild<QTabWidget*>("BTabs");
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    EXPECT_EQ(titles.join(","), QString::fromUtf8("月別,年別,曜日別,店別,台別,組み合わせ,時間帯別,種別,グラフ,カレンダー"));
    EXPECT_EQ(tabs->widget(6)->objectName(), "BTableHour");
    EXPECT_EQ(tabs->widget(7)->objectName(), "BTableKind");
    EXPECT_EQ(tabs->widget(8)->objectName(), "BChart");
    EXPECT_EQ(tabs->widget(9)->objectName(), "BCalendar");
    for (const char* name : {"BPrevMonth", "BNextMonth", "BCalendarMonth", "BCalendarTable", "BChartView"}) {
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    }
}

// The chart tab is made current before the first check. Each condition change is then checked at
// once, with no event processing in between.
TEST_F(BunsekiChartsTest, ChartBarsMatchTheMonthAndYearTablesAsConditionsChange) {
    Bunseki w(app, fx.services);
    w.show();
    auto* tabs = w.findChild<QTabWidget*>("BTabs");
    tabs->setCurrentWidget(w.ChartTab());
    QApplication::processEvents();
    // m from 10 to 29 gives 20 months, and every one becomes a bar.
    ASSERT_EQ(w.ChartTab()->Figures().bars.size(), 20u);  // 2022/11 .. 2024/06
    ExpectChartMatchesTable(w);

    // One store only, then a period that starts later: the chart follows at once.
    w.findChild<QComboBox*>("BStore")->setCurrentIndex(2);
    ExpectChartMatchesTable(w);
    w.findChild<QSpinBox*>("BFromMonth")->setValue(4);
    // The month changes first and the year second, which ends at 2023/04 .. 2024/06: 9 + 6 = 15
    // months.
    w.findChild<QSpinBox*>("BFromYear")->setValue(2023);
    EXPECT_EQ(w.ChartTab()->Figures().bars.size(), 15u);
    ExpectChartMatchesTable(w);

    // Longer than 36 months: one bar per year, against 年別.
    w.findChild<QSpinBox*>("BFromYear")->setValue(2019);
    ASSERT_TRUE(w.ChartTab()->Figures().byYear);
    EXPECT_EQ(w.ChartTab()->Figures().bars.size(), 3u);  // 2022 .. 2024: the years with plays
    ExpectChartMatchesTable(w);
}

// The calendar opens at the latest month of the selection, and its heading counts the same games
// as 月別. A double click on a day with plays switches to 月別 with that month's row current.
TEST_F(BunsekiChartsTest, CalendarFollowsTheConditionsAndADoubleClickSelectsTheMonth) {
    Bunseki w(app, fx.services);
    w.show();
    auto* tabs = w.findChild<QTabWidget*>("BTabs");
    tabs->setCurrentWidget(w.CalendarTab());
    QApplication::processEvents();
    auto* heading = w.findChild<QLabel*>("BCalendarMonth");
    EXPECT_TRUE(heading->text().startsWith(QString::fromUtf8("2024年6月　"))) << heading->text().toStdString();
    // Month keys may carry ★ or ▼, so the lambda tries all three forms. A month without a row
    // counts 0 games.
    const auto months = Rows(w, TableKind::Month);
    auto games = [&](const char* key) {
        auto it = months.find(key);
        if (it == months.end()) it = months.find(std::string(key) + "★");
        if (it == months.end()) it = months.find(std::string(key) + "▼");
        return it == months.end() ? std::string("0") : it->second[analysis::kGames];
    };
    EXPECT_TRUE(heading->text().contains(QString::fromStdString(games("2024/06") + "戦")));

    w.findChild<QPushButton*>("BPrevMonth")->click();
    EXPECT_TRUE(heading->text().startsWith(QString::fromStdString("2024年5月　" + games("2024/05") + "戦")));

    // Double-click the first day of May with plays: 月別 with 2024/05 selected.
    auto* table = w.findChild<QTableView*>("BCalendarTable");
    QModelIndex day;
    // The scan runs row by row and stops at the first cell with plays, which is the earliest such
    // day of May.
    for (int r = 0; r < table->model()->rowCount() && !day.isValid(); ++r) {
        for (int c = 0; c < 7 && !day.isValid(); ++c) {
            const QModelIndex i = table->model()->index(r, c);
            if (i.data(analysis::CalendarModel::kPlaysRole).toInt() > 0) day = i;
        }
    }
    ASSERT_TRUE(day.isValid());
    const QPoint at = table->visualRect(day).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    auto* monthView = w.findChild<QTableView*>("BTableMonth");
    EXPECT_EQ(tabs->currentWidget(), monthView);
    EXPECT_TRUE(monthView->currentIndex().data().toString().startsWith("2024/05"));

    // A period that no longer holds the month shown: the calendar opens at
    // the latest month of the new selection.
    w.findChild<QSpinBox*>("BToYear")->setValue(2023);
    tabs->setCurrentWidget(w.CalendarTab());
    QApplication::processEvents();
    int latest = 0;
    // latest uses the same year * 12 + month - 1 scheme as Index(). June 2023 gives 2023 * 12 + 5,
    // the bound checked next.
    for (const PlayRecord& p : w.Logic().Selected()) latest = std::max(latest, p.DYear * 12 + p.DMonth - 1);
    EXPECT_LE(latest, 2023 * 12 + 5);
    EXPECT_EQ(w.CalendarTab()->Month().Index(), latest);
}

// With no plays at all, the chart shows its empty page and the calendar opens at the fake clock's
// month.
TEST_F(BunsekiChartsTest, BothTabsOnALedgerWithoutPlays) {
    app.Plays.Replace({});
    Bunseki w(app, fx.services);
    w.show();
    auto* tabs = w.findChild<QTabWidget*>("BTabs");
    tabs->setCurrentWidget(w.ChartTab());
    QApplication::processEvents();
    EXPECT_EQ(w.ChartTab()->findChild<QStackedWidget*>()->currentWidget()->objectName(), "BChartEmpty");
    tabs->setCurrentWidget(w.CalendarTab());
    QApplication::processEvents();
    // Today's month of the fake clock.
    EXPECT_EQ(w.findChild<QLabel*>("BCalendarMonth")->text(),
              QString::fromUtf8("2026年12月　0戦 (0勝 0敗 0分)　収支 ¥0"));
    w.findChild<QPushButton*>("BNextMonth")->click();
    EXPECT_TRUE(w.findChild<QLabel*>("BCalendarMonth")->text().startsWith(QString::fromUtf8("2027年1月")));
}

}  // namespace
