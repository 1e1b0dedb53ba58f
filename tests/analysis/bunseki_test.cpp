// The 詳細分析 window on the offscreen platform, found by objectNames: the
// overview and cells after a condition change, sorting with the total kept
// last, copying and the month selection.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "analysis/bunseki.h"
#include "storage/csv.h"
#include "storage/file_io.h"
#include "support/fakes.h"
#include "support/gui.h"

namespace {

using analysis::TableKind;

// Five plays invest 41000 and return 35400, for -5600 and 86.3%. The +400 play counts as a draw
// under WakeKin 500, and store 55 appears in no list.
class BunsekiTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.Settings.WakeKin = 500;
        app.StoreList.Append({1, "駅前店"});
        app.StoreList.Append({2, "本店"});
        app.MachineList.Append({1, "海物語"});
        app.MachineList.Append({2, "花の慶次"});
        app.Plays.Replace({
            {2024, 4, 28, 10000, 25000, 1, 1, ""},  // +15000
            {2024, 5, 3, 5000, 7000, 1, 2, ""},     // +2000
            {2024, 5, 4, 5000, 2000, 2, 1, ""},     // -3000
            {2024, 5, 5, 1000, 1400, 2, 2, ""},     // +400, a draw
            {2024, 6, 1, 20000, 0, 55, 0, ""},      // -20000, a store no list knows
        });
    }

    template <class T>
    T* Find(QWidget& w, const char* name) {
        // The lookup is by objectName, through the shared test helper.
        return gui::Child<T>(w, name);
    }
    static QString Cell(QTableView* view, int row, int column) {
        return view->model()->index(row, column).data().toString();
    }
    static QStringList Column(QTableView* view, int column) {
        QStringList out;
        // Column reads every row through the model, including the total row.
        for (int r = 0; r < view->model()->rowCount(); ++r) out << Cell(view, r, column);
        return out;
    }

    AppObjects app;
    fakes::FakeServices fx;
};

// The period opens on the first and last months with plays, 2024/4 .. 2024/6. Each combo leads
// with an entry for all items. Every spin box, combo, table and button needs an accessible name.
TEST_F(BunsekiTest, OpensOnTheWholePeriodWithEveryControlNamed) {
    Bunseki w(app, fx.services);
    w.show();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Ledgo３  [詳細分析]"));
    EXPECT_TRUE(w.isModal());
    for (const char* name : {"BFromYear", "BFromMonth", "BToYear", "BToMonth", "BStore", "BMachine", "BSummary",
                             "BRecords", "BTabs", "BTableMonth", "BTableYear", "BTableWeekday", "BTableStore",
                             "BTableMachine", "BTableCombo", "BTableHour", "BTableKind", "BCopy", "BClose"}) {
        EXPECT_NE(w.findChild<QObject*>(name), nullptr) << name;
    }
    EXPECT_EQ(Find<QSpinBox>(w, "BFromYear")->value(), 2024);
    EXPECT_EQ(Find<QSpinBox>(w, "BFromMonth")->value(), 4);
    EXPECT_EQ(Find<QSpinBox>(w, "BToYear")->value(), 2024);
    EXPECT_EQ(Find<QSpinBox>(w, "BToMonth")->value(), 6);
    auto* store = Find<QComboBox>(w, "BStore");
    ASSERT_EQ(store->count(), 3);
    EXPECT_EQ(store->itemText(0), QString::fromUtf8("すべての店"));
    EXPECT_EQ(Find<QComboBox>(w, "BMachine")->itemText(2), QString::fromUtf8("花の慶次"));

    auto* tabs = Find<QTabWidget>(w, "BTabs");
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    EXPECT_EQ(titles.join(","), QString::fromUtf8("月別,年別,曜日別,店別,台別,組み合わせ,時間帯別,種別,グラフ,カレンダー"));
    EXPECT_EQ(
        Find<QLabel>(w, "BSummary")->text(),
        QString::fromUtf8("5戦 (2勝 2敗 1分)　勝率 40.0%　投資 ¥41,000　回収 ¥35,400　収支 -¥5,600　回収率 86.3%"));

    auto* month = Find<QTableView>(w, "BTableMonth");
    EXPECT_EQ(Column(month, 0), QStringList({"2024/04", "2024/05", "2024/06", QString::fromUtf8("合計")}));
    // The returned tester is kept in scope until the end of the test.
    const auto tester = gui::CheckModel(month->model());
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (qobject_cast<QSpinBox*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QTableView*>(c) ||
            qobject_cast<QPushButton*>(c)) {
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
        }
    }
}

// Each condition change emits Refreshed once. From 2024/5 on, four plays remain: they invest 31000
// and return 10400, for -20600 and 33.5%.
TEST_F(BunsekiTest, ConditionChangesApplyAtOnce) {
    Bunseki w(app, fx.services);
    w.show();
    int refreshed = 0;
    QObject::connect(&w, &Bunseki::Refreshed, [&] { ++refreshed; });
    auto* month = Find<QTableView>(w, "BTableMonth");

    Find<QSpinBox>(w, "BFromMonth")->setValue(5);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(
        Find<QLabel>(w, "BSummary")->text(),
        QString::fromUtf8("4戦 (1勝 2敗 1分)　勝率 25.0%　投資 ¥31,000　回収 ¥10,400　収支 -¥20,600　回収率 33.5%"));
    ASSERT_EQ(month->model()->rowCount(), 3);
    EXPECT_EQ(Cell(month, 0, analysis::kKey), "2024/05");
    // May has three plays: +2000 is a win, -3000 a loss and +400 a draw. That gives a 33.3% win
    // rate, a -600 balance and a -200 average.
    EXPECT_EQ(Cell(month, 0, analysis::kGames), "3");
    EXPECT_EQ(Cell(month, 0, analysis::kWinRate), "33.3%");
    EXPECT_EQ(Cell(month, 0, analysis::kBalance), QString::fromUtf8("-¥600"));
    EXPECT_EQ(Cell(month, 0, analysis::kAverage), QString::fromUtf8("-¥200"));
    EXPECT_EQ(Cell(month, 0, analysis::kInterval), QString::fromUtf8("-¥6,543 ～ ¥6,143"));

    // The store list: only 本店's plays, the period kept.
    Find<QComboBox>(w, "BStore")->setCurrentIndex(2);
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(Find<QLabel>(w, "BSummary")->text(),
              QString::fromUtf8("2戦 (0勝 1敗 1分)　勝率 0.0%　投資 ¥6,000　回収 ¥3,400　収支 -¥2,600　回収率 56.7%"));

    // A start past the end brings the end along; the month steps into the next year.
    Find<QComboBox>(w, "BStore")->setCurrentIndex(0);
    // The start moves to 2025/05, past the end, so the end follows to 2025/05 and no plays remain.
    Find<QSpinBox>(w, "BFromYear")->setValue(2025);
    EXPECT_EQ(Find<QSpinBox>(w, "BToYear")->value(), 2025);
    EXPECT_EQ(Find<QSpinBox>(w, "BToMonth")->value(), 5);
    EXPECT_EQ(w.Logic().Selected().size(), 0u);
    EXPECT_EQ(month->model()->rowCount(), 1);  // the total alone
    EXPECT_EQ(Cell(month, 0, analysis::kWinRate), "--");
    auto* toMonth = Find<QSpinBox>(w, "BToMonth");
    // Stepping up from month 12 wraps to 1 and carries into the year.
    toMonth->setValue(12);
    toMonth->stepBy(1);
    EXPECT_EQ(toMonth->value(), 1);
    EXPECT_EQ(Find<QSpinBox>(w, "BToYear")->value(), 2026);
}

// The default order is by balance: 駅前店 at +17000, 本店 at -2600, then store 55 at -20000. The total
// row stays last after each click.
TEST_F(BunsekiTest, HeadingClicksSortAndTheTotalStaysLast) {
    Bunseki w(app, fx.services);
    w.show();
    auto* tabs = Find<QTabWidget>(w, "BTabs");
    auto* view = Find<QTableView>(w, "BTableStore");
    tabs->setCurrentWidget(view);
    const auto tester = gui::CheckModel(view->model());
    // By balance, highest first; a store no list knows shows its Id.
    EXPECT_EQ(Column(view, 0), QStringList({QString::fromUtf8("駅前店"), QString::fromUtf8("本店"),
                                            QString::fromUtf8("(不明) 55"), QString::fromUtf8("合計")}));
    QHeaderView* header = view->horizontalHeader();
    // The offset of 5 pixels puts the click inside the payout-rate section, clear of its border.
    const int x = header->sectionViewportPosition(analysis::kPayoutRate) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const QStringList once = Column(view, analysis::kPayoutRate);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const QStringList twice = Column(view, analysis::kPayoutRate);
    // 0.0% (-20000 of 20000) < 56.7% < 213.3%, whatever the texts' own order.
    // Numbers sort highest first on the first click.
    EXPECT_EQ(once.mid(0, 3) + twice.mid(0, 3), QStringList({"213.3%", "56.7%", "0.0%", "0.0%", "56.7%", "213.3%"}));
    EXPECT_EQ(once.last(), "86.3%");
    EXPECT_EQ(twice.last(), "86.3%");
    EXPECT_EQ(Cell(view, 3, 0), QString::fromUtf8("合計"));
}

TEST_F(BunsekiTest, CopyTakesTheSelectedBlockWithHeadings) {
    Bunseki w(app, fx.services);
    w.show();
    auto* view = Find<QTableView>(w, "BTableMonth");
    auto* m = view->model();
    // The selection covers rows 1..3 and columns 0..2, so the copy adds one heading line above
    // three data lines.
    view->selectionModel()->select(QItemSelection(m->index(1, 0), m->index(3, 2)), QItemSelectionModel::ClearAndSelect);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // Cells are separated by tabs and each line ends in CRLF, the total row included.
    EXPECT_EQ(fx.clipboard.text, "区分\t戦\t勝\r\n2024/05\t3\t1\r\n2024/06\t1\t0\r\n合計\t5\t2\r\n");

    // The same action on the right button's pop-up menu.
    auto* copy = Find<QAction>(w, "BCopy");
    EXPECT_EQ(copy->text(), QString::fromUtf8("ｺﾋﾟｰ(&C)"));
    EXPECT_TRUE(Find<QMenu>(w, "BPopup")->actions().contains(copy));
    EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
    fx.clipboard.text.clear();
    // Row 0 is April, with +15000. The copied text puts a backslash where the cell shows the yen
    // sign.
    view->selectionModel()->select(m->index(0, analysis::kBalance), QItemSelectionModel::ClearAndSelect);
    copy->trigger();
    EXPECT_EQ(fx.clipboard.text, "収支\r\n\\15,000\r\n");
}

TEST_F(BunsekiTest, AccessorsForOtherTabsAndExport) {
    Bunseki w(app, fx.services);
    w.show();
    // May is row 1. The whole row is selected, so selectedIndexes holds kColumnCount cells.
    EXPECT_TRUE(w.SelectMonth(2024, 5));
    auto* tabs = Find<QTabWidget>(w, "BTabs");
    auto* month = Find<QTableView>(w, "BTableMonth");
    EXPECT_EQ(tabs->currentWidget(), month);
    EXPECT_EQ(month->currentIndex().row(), 1);
    EXPECT_EQ(month->selectionModel()->selectedIndexes().size(), analysis::kColumnCount);
    EXPECT_FALSE(w.SelectMonth(2023, 5));

    const analysis::PlainTable t = w.CurrentTable();
    ASSERT_EQ(t.headings.size(), size_t(analysis::kColumnCount));
    ASSERT_EQ(t.rows.size(), 4u);
    // The plain table holds raw figures: 5000 + 5000 + 1000 = 11000, and a win rate without %.
    EXPECT_EQ(t.rows[1][analysis::kInvestment], "11000");
    EXPECT_EQ(t.rows[1][analysis::kWinRate], "33.3");
    EXPECT_EQ(t.rows[3][analysis::kKey], "合計");

    // A page added after the tables has no table of its own.
    auto* page = new QWidget;
    const int at = w.AddTab(page, "グラフ");
    // Eight tables come first, then the chart and the calendar, so the new page lands at
    // kTableCount + 2.
    EXPECT_EQ(at, analysis::kTableCount + 2);  // after the chart and the calendar
    tabs->setCurrentIndex(at);
    EXPECT_TRUE(w.CurrentTable().headings.empty());
    // A table not yet shown since the last change exports in its shown order.
    const analysis::PlainTable stores = w.TableOf(TableKind::Store);
    // The export keeps the balance order even though this table has not been shown since the last
    // change.
    EXPECT_EQ(stores.rows[0][0], "駅前店");
    EXPECT_EQ(stores.rows[2][0], "(不明) 55");
}

TEST_F(BunsekiTest, CsvExportWritesTheCurrentTabsTable) {
    // The dialogs list is checked afterwards: it stays empty while a table is written, and it
    // holds exactly one message when a table is missing.
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    fakes::TempWorkDir dir;
    app.Settings.UserName = "taro";
    Bunseki w(app, fx.services);
    w.show();
    ASSERT_TRUE(w.SelectMonth(2024, 5));
    EXPECT_TRUE(Find<QMenu>(w, "BPopup")->actions().contains(Find<QAction>(w, "BCsvExport")));
    fx.files.SetNextPath("months.csv");
    QTest::mouseClick(Find<QPushButton>(w, "BCsvExportButton"), Qt::LeftButton);
    ASSERT_EQ(fx.files.saves.size(), 1u);
    // The suggested file name joins the user name with the fake clock's date.
    EXPECT_EQ(fx.files.saves[0].suggestedName, "taro_20261212.csv");
    const analysis::PlainTable t = w.CurrentTable();
    // The file on disk must equal CsvText of the same headings and rows that CurrentTable returns.
    EXPECT_EQ(storage::CsvText(t.headings, t.rows), [] {
        std::string bytes;
        EXPECT_TRUE(storage::ReadFileBytes("months.csv", bytes));
        return bytes;
    }());
    EXPECT_TRUE(fx.dialogs.shown.empty());

    // A page without a table has nothing to write: the commands are off there,
    // and the command forced on says so.
    auto* tabs = Find<QTabWidget>(w, "BTabs");
    tabs->setCurrentIndex(w.AddTab(new QWidget, "グラフ"));
    EXPECT_FALSE(Find<QAction>(w, "BCsvExport")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(w, "BCsvExportButton")->isEnabled());
    // The action is forced on, so triggering it reaches the message path. The save count stays at
    // 1.
    Find<QAction>(w, "BCsvExport")->setEnabled(true);
    Find<QAction>(w, "BCsvExport")->trigger();
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "書き出す表がありません。");
    EXPECT_EQ(fx.files.saves.size(), 1u);
    tabs->setCurrentIndex(0);
    // Returning to a table tab enables both commands again.
    EXPECT_TRUE(Find<QAction>(w, "BCsvExport")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(w, "BCsvExportButton")->isEnabled());
}

}  // namespace
