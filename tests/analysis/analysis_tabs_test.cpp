// The chart and calendar tabs as widgets: empty selections, the series
// against the figures, stepping, double clicks and labels that never overlap.
#include <gtest/gtest.h>

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QHelpEvent>
#include <QToolTip>
#include <random>

#include "analysis/calendar_tab.h"
#include "analysis/chart_tab.h"
#include "core/text.h"

namespace {

using analysis::YearMonth;

std::vector<PlayRecord> SomePlays(int count, YearMonth from, YearMonth to, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> month(from.Index(), to.Index()), day(1, 28), money(0, 60);
    std::vector<PlayRecord> plays;
    for (int i = 0; i < count; ++i) {
        const YearMonth ym = YearMonth::FromIndex(month(rng));
        plays.push_back({int16_t(ym.year), int16_t(ym.month), int16_t(day(rng)), money(rng) * 1000, money(rng) * 1200,
                         int16_t(i % 3), int16_t(i % 4), ""});
    }
    return plays;
}

// What a real double click sends: press, release, then the double click.
void DoubleClick(QTableView* table, const QModelIndex& index) {
    // The point is the centre of the cell in viewport coordinates, and every event goes to the
    // viewport, because that is the widget that receives a view's mouse input.
    const QPoint at = table->visualRect(index).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

// Texts the chart draws (axis labels, titles, legend) that are on screen.
std::vector<std::pair<QString, QRectF>> DrawnTexts(QChartView* view) {
    std::vector<std::pair<QString, QRectF>> out;
    // Only visible text items with some text count. The rectangles are in scene coordinates, so
    // the overlap test compares every text on the same footing.
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
        out.push_back({text->toPlainText(), text->sceneBoundingRect()});
    }
    return out;
}

// Two stores and one machine. Machine Id 0 and unknown Ids are left for the tests to show how such
// plays are named.
class AnalysisTabsTest : public ::testing::Test {
protected:
    static AppObjects Ledger() {
        AppObjects app;
        app.StoreList.Append({1, "駅前店"});
        app.StoreList.Append({2, "本店"});
        app.MachineList.Append({1, "海物語"});
        return app;
    }
    // app is declared before names, so it is built first; names is constructed from it and must
    // not see it half made.
    AppObjects app = Ledger();
    analysis::Analysis names{app};
};

// An empty selection gives the chart its empty page, and gives the calendar the month it was
// handed with all figures at zero. Double-clicking a day that has no plays emits nothing, and
// stepping past December lands in January of the next year.
TEST_F(AnalysisTabsTest, BothTabsOnAnEmptySelection) {
    BChart chart;
    chart.SetSelection({}, 0, {2024, 1}, {2024, 12});
    chart.resize(600, 400);
    chart.show();
    QApplication::processEvents();
    auto* pages = chart.findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentWidget()->objectName(), "BChartEmpty");
    EXPECT_FALSE(chart.findChild<QLabel*>("BChartEmpty")->text().isEmpty());

    BCalendar cal(names, app.Calendar);
    cal.SetSelection({}, 0, {2026, 12});
    cal.resize(700, 500);
    cal.show();
    QApplication::processEvents();
    EXPECT_EQ(cal.findChild<QLabel*>("BCalendarMonth")->text(),
              QString::fromUtf8("2026年12月　0戦 (0勝 0敗 0分)　収支 ¥0"));
    QSignalSpy chosen(&cal, &BCalendar::DayChosen);
    auto* table = cal.findChild<QTableView*>("BCalendarTable");
    // Columns run from Sunday at 0, so the first row's Tuesday sits in column 2, and kDayRole
    // confirms the cell holds day 1.
    const QModelIndex first = table->model()->index(0, 2);  // 2026-12-01 is a Tuesday
    EXPECT_EQ(first.data(analysis::CalendarModel::kDayRole).toInt(), 1);
    DoubleClick(table, first);
    // The day has no plays, so the double click must not count as a choice.
    EXPECT_EQ(chosen.count(), 0);
    QTest::mouseClick(cal.findChild<QPushButton*>("BNextMonth"), Qt::LeftButton);
    EXPECT_TRUE(cal.findChild<QLabel*>("BCalendarMonth")->text().startsWith(QString::fromUtf8("2027年1月　")));
}

// The range 2023/4 .. 2024/9 spans 9 + 9 = 18 months, so there is one bar per month, even for
// months the random plays missed. The checks then hover a bar and a line point to compare
// tooltips.
TEST_F(AnalysisTabsTest, ChartSeriesHoldTheFigures) {
    const std::vector<PlayRecord> plays = SomePlays(300, {2023, 4}, {2024, 9}, 1);
    BChart chart;
    chart.SetSelection(plays, 1000, {2023, 4}, {2024, 9});
    chart.resize(800, 500);
    chart.show();
    QApplication::processEvents();
    const auto& bars = chart.Figures().bars;
    ASSERT_EQ(bars.size(), 18u);
    ASSERT_EQ(chart.GainSet()->count(), 18);
    ASSERT_EQ(chart.CumulativeLine()->count(), 18);
    // For each month, the two bar sets split the balance by sign, and the line holds the running
    // total the figures report.
    for (int i = 0; i < 18; ++i) {
        const int64_t b = bars[size_t(i)].stats.balance;
        // Each bar is in exactly one colour: blue above zero, red below.
        EXPECT_EQ(chart.GainSet()->at(i) + chart.LossSet()->at(i), double(b)) << i;
        EXPECT_GE(chart.GainSet()->at(i), 0.0);
        EXPECT_LE(chart.LossSet()->at(i), 0.0);
        EXPECT_EQ(chart.CumulativeLine()->at(i).y(), double(bars[size_t(i)].cumulative));
    }
    EXPECT_FALSE(chart.WorkLine()->isVisible());  // no play has its worth known
    // Gains and losses keep fixed colours; the calendar test expects the same two colours for a
    // positive and a negative day.
    EXPECT_EQ(chart.GainSet()->color(), QColor(0x1d, 0x4e, 0xd8));
    EXPECT_EQ(chart.LossSet()->color(), QColor(0xdc, 0x26, 0x26));
    EXPECT_TRUE(chart.BarTip(0).startsWith(QString::fromUtf8("2023年4月\n収支 ")));
    EXPECT_TRUE(chart.BarTip(0).contains(QString::fromUtf8("回収率 ")));
    // Hovering a bar shows its month, balance, plays and 回収率.
    int tall = 0;
    // A strict > keeps the first of equally tall bars. The tallest bar in absolute value gives the
    // mouse the largest target.
    for (int i = 0; i < 18; ++i) {
        if (std::abs(bars[size_t(i)].stats.balance) > std::abs(bars[size_t(tall)].stats.balance)) tall = i;
    }
    const int64_t height = bars[size_t(tall)].stats.balance;
    auto* view = chart.findChild<QChartView*>("BChartView");
    const QPointF inBar =
        chart.Chart()->mapToPosition(QPointF(tall, double(height) / 2), chart.Chart()->series().front());
    // Chart coordinates go to the scene, and then to the viewport, where QTest delivers the move.
    const QPoint at = view->mapFromScene(chart.Chart()->mapToScene(inBar));
    QTest::mouseMove(view->viewport(), at);
    QApplication::processEvents();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), chart.BarTip(tall));
    // The mouse rests: the tooltip event that follows keeps the tip up.
    QHelpEvent rest(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    // A QHelpEvent of type ToolTip is what Qt sends when the mouse rests. The tip must survive it
    // with the same text instead of being replaced or hidden.
    QApplication::sendEvent(view->viewport(), &rest);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), chart.BarTip(tall));
    QToolTip::hideText();
    // A point of the line tells the same as its bar (the mouse leaves the chart first).
    const int other = (tall + 9) % 18;
    const QPointF onLine = chart.Chart()->mapToPosition(QPointF(other, double(bars[size_t(other)].cumulative)),
                                                        chart.CumulativeLine());
    const QPoint lineAt = view->mapFromScene(chart.Chart()->mapToScene(onLine));
    // Moving to the corner first leaves the bar, so the next move is a fresh entry onto the line
    // point and not a move within the old hover.
    QTest::mouseMove(view->viewport(), QPoint(2, 2));
    QApplication::processEvents();
    QTest::mouseMove(view->viewport(), lineAt);
    QApplication::processEvents();
    QHelpEvent restOnLine(QEvent::ToolTip, lineAt, view->viewport()->mapToGlobal(lineAt));
    QApplication::sendEvent(view->viewport(), &restOnLine);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), chart.BarTip(other));
    QToolTip::hideText();

    // The side axes read in yen with grouped digits.
    for (const QString& l : chart.BalanceAxis()->categoriesLabels())
        EXPECT_TRUE(l.contains(QChar(0xA5))) << l.toStdString();
}

// Three spans are tried: 12 months, 36 months and 1950..2050. Each gets one added play with month
// 0, and the title is checked only for containing the digit 1. At each size, every drawn text must
// be whole, inside the view, and clear of every other text.
TEST_F(AnalysisTabsTest, ChartTextsNeverOverlapAtAnySize) {
    struct Case {
        YearMonth from, to;
        int plays;
    };
    const Case cases[] = {{{2024, 1}, {2024, 12}, 200}, {{2022, 1}, {2024, 12}, 600}, {{1950, 1}, {2050, 12}, 3000}};
    for (const Case& c : cases) {
        BChart chart;
        std::vector<PlayRecord> plays = SomePlays(c.plays, c.from, c.to, 2);
        plays.push_back({int16_t(c.to.year), 0, 1, 1000, 0, 0, 0, ""});  // a damaged month: named in the title
        chart.SetSelection(plays, 0, c.from, c.to);
        chart.show();
        QApplication::processEvents();
        EXPECT_TRUE(chart.Chart()->title().contains("1"));
        for (QSize size : {QSize(360, 240), QSize(640, 420), QSize(1400, 900)}) {
            // Never smaller than the chart allows.
            chart.resize(size.expandedTo(chart.minimumSizeHint()));
            QApplication::processEvents();
            // A second round handles events posted while the first round handled the resize,
            // before any positions are read.
            QApplication::processEvents();
            auto* view = chart.findChild<QChartView*>("BChartView");
            const auto texts = DrawnTexts(view);
            // More than four texts must be found, so the checks below cannot pass vacuously on an
            // empty scene.
            EXPECT_GT(texts.size(), 4u);
            for (size_t i = 0; i < texts.size(); ++i) {
                // Nothing cut: every text whole and inside the view.
                EXPECT_FALSE(texts[i].first.contains(QString::fromUtf8("…")) || texts[i].first.contains("..."))
                    << texts[i].first.toStdString() << " at " << size.width() << "x" << size.height();
                EXPECT_TRUE(QRectF(view->rect()).contains(texts[i].second))
                    << texts[i].first.toStdString() << " at " << size.width() << "x" << size.height();
                // Starting j after i checks each pair of texts once.
                for (size_t j = i + 1; j < texts.size(); ++j) {
                    EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
                        << texts[i].first.toStdString() << " / " << texts[j].first.toStdString() << " at "
                        << size.width() << "x" << size.height();
                }
            }
        }
    }
}

TEST_F(AnalysisTabsTest, CalendarStepsAndReportsTheDoubleClickedDay) {
    // The three plays net +20000 on 2023-12-24. On 2024-01-08 they net -15000 and +500, so January
    // totals 2 plays, 1 win, 1 loss and -14500.
    std::vector<PlayRecord> plays = {
        {2023, 12, 24, 10000, 30000, 1, 1, ""},
        {2024, 1, 8, 20000, 5000, 2, 1, ""},
        {2024, 1, 8, 1000, 1500, 1, 0, ""},
    };
    BCalendar cal(names, app.Calendar);
    // The month passed in is 2026/12, yet the heading shows January 2024, the latest month with
    // plays in this selection.
    cal.SetSelection(plays, 0, {2026, 12});
    cal.resize(700, 500);
    cal.show();
    QApplication::processEvents();
    auto* heading = cal.findChild<QLabel*>("BCalendarMonth");
    EXPECT_EQ(heading->text(), QString::fromUtf8("2024年1月　2戦 (1勝 1敗 0分)　収支 -¥14,500"));
    auto* table = cal.findChild<QTableView*>("BCalendarTable");
    // 2024-01-08 is a Monday in the second week.
    const QModelIndex day8 = table->model()->index(1, 1);
    EXPECT_EQ(day8.data().toString(), QString::fromUtf8("8\n-¥14,500"));
    // The tooltip lists the day's plays one per line as store / machine and balance. Machine Id 0
    // shows as (台なし).
    EXPECT_EQ(day8.data(Qt::ToolTipRole).toString(),
              QString::fromUtf8("本店 / 海物語　-¥15,000\n駅前店 / (台なし)　¥500"));
    // A losing day is drawn in the loss colour. The headers colour Sunday (column 0) red and
    // Saturday (column 6) blue.
    EXPECT_EQ(day8.data(Qt::ForegroundRole).value<QColor>(), QColor(0xdc, 0x26, 0x26));
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              QColor(0xdc, 0x26, 0x26));
    EXPECT_EQ(table->model()->headerData(6, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              QColor(0x1d, 0x4e, 0xd8));

    QSignalSpy chosen(&cal, &BCalendar::DayChosen);
    DoubleClick(table, day8);
    ASSERT_EQ(chosen.count(), 1);
    // DayChosen carries year, month and day as three arguments.
    EXPECT_EQ(chosen[0], (QList<QVariant>{2024, 1, 8}));
    // A day without plays is not a choice.
    DoubleClick(table, table->model()->index(1, 2));
    EXPECT_EQ(chosen.count(), 1);

    QTest::mouseClick(cal.findChild<QPushButton*>("BPrevMonth"), Qt::LeftButton);
    EXPECT_EQ(cal.Month(), (YearMonth{2023, 12}));
    EXPECT_TRUE(heading->text().startsWith(QString::fromUtf8("2023年12月　1戦 (1勝 0敗 0分)")));
    // 2023-12-24 is a Sunday: first column.
    EXPECT_EQ(table->model()->index(4, 0).data().toString(), QString::fromUtf8("24\n¥20,000"));
    EXPECT_EQ(table->model()->index(4, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0x1d, 0x4e, 0xd8));

    // Page Up / Page Down step too; Enter on a day with plays chooses it.
    QTest::keyClick(table, Qt::Key_PageDown);
    EXPECT_EQ(cal.Month(), (YearMonth{2024, 1}));
    // The current index must be a day with plays before Return can choose it.
    table->setCurrentIndex(day8);
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 2);
    QTest::keyClick(table, Qt::Key_PageUp);
    EXPECT_EQ(cal.Month(), (YearMonth{2023, 12}));

    // A new selection keeps the month while it still has plays, else reopens.
    cal.SetSelection(plays, 0, {2026, 12});
    // 2023/12 still has a play in the new selection, so the shown month stays.
    EXPECT_EQ(cal.Month(), (YearMonth{2023, 12}));
    plays.erase(plays.begin());
    cal.SetSelection(plays, 0, {2026, 12});
    // Without the December play, the shown month has nothing, so the calendar reopens at 2024/1,
    // the latest month with plays.
    EXPECT_EQ(cal.Month(), (YearMonth{2024, 1}));

    // The ends of the calendar disable their button.
    cal.ShowMonth({1950, 1});
    EXPECT_FALSE(cal.findChild<QPushButton*>("BPrevMonth")->isEnabled());
    EXPECT_TRUE(cal.findChild<QPushButton*>("BNextMonth")->isEnabled());
    cal.ShowMonth({2050, 12});
    EXPECT_FALSE(cal.findChild<QPushButton*>("BNextMonth")->isEnabled());
}

}  // namespace
