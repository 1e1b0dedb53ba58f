// 詳細分析's "合計" row stays in view while a table scrolls: what the foot
// shows is compared, pixel for pixel (below its rule), with the last row of an ordinary table
// view of the same model scrolled to its end, through scrolling, column
// resizes and sorting; the keyboard, copying and screen readers still reach
// the total as the table's last row.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "analysis/bunseki.h"
#include "support/fakes.h"
#include "support/gui.h"
#include "ui/total_row_table.h"

namespace {

class BunsekiTotalRowTest : public ::testing::Test {
protected:
    // A play a month for `months` months from January 2001, in 40 stores.
    void Fill(int months) {
        for (int16_t s = 1; s <= 40; ++s) app.StoreList.Append({s, "店" + std::to_string(s)});
        std::vector<PlayRecord> plays;
        for (int i = 0; i < months; ++i) {
            plays.push_back(PlayRecord{int16_t(2001 + i / 12), int16_t(1 + i % 12), 10, 10000 + 700 * (i % 13),
                                       (i * 7919) % 30000, int16_t(1 + i % 40), 0, ""});
        }
        app.Plays.Replace(plays);
        app.Recalc();
    }

    TotalRowTable* Open(Bunseki& w, const char* table) {
        w.resize(760, 440);
        w.show();
        auto* view = gui::Child<TotalRowTable>(w, table);
        gui::Child<QTabWidget>(w, "BTabs")->setCurrentWidget(view);
        // An ordinary view of the same model: how the last row looks at the end.
        plain = new QTableView(view->parentWidget());
        plain->setModel(view->model());
        plain->verticalHeader()->hide();
        plain->verticalHeader()->setDefaultSectionSize(view->verticalHeader()->defaultSectionSize());
        plain->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        plain->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        plain->setWordWrap(false);
        plain->setGeometry(view->geometry());
        plain->show();
        plain->lower();
        QCoreApplication::processEvents();
        return view;
    }

    // The foot against the ordinary view's last row, and where it lies.
    void ExpectTotalInView(TotalRowTable& view, const std::string& when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        QTableView* foot = view.Foot();
        const int last = view.model()->rowCount() - 1;
        ASSERT_TRUE(foot->isVisible());
        const QRect area = view.viewport()->geometry();
        const QRect at = foot->geometry();
        EXPECT_EQ(at.left(), area.left());
        EXPECT_EQ(at.width(), area.width());
        EXPECT_LE(at.bottom(), area.bottom());
        // Over the total's own place when it is in sight, else at the foot of the rows.
        const int own = view.rowViewportPosition(last);
        EXPECT_EQ(at.top() - area.top(), std::min(own, area.height() - view.rowHeight(last)));
        EXPECT_EQ(foot->indexAt(QPoint(at.width() / 2, at.height() / 2)).row(), last);

        for (int c = 0; c < analysis::kColumnCount; ++c) plain->setColumnWidth(c, view.columnWidth(c));
        QCoreApplication::processEvents();
        plain->scrollToBottom();
        plain->horizontalScrollBar()->setValue(view.horizontalScrollBar()->value());
        QCoreApplication::processEvents();
        ASSERT_EQ(plain->horizontalScrollBar()->value(), view.horizontalScrollBar()->value());
        const QRect plainArea = plain->viewport()->geometry();
        const QRect row(plainArea.left(), plainArea.top() + plain->rowViewportPosition(last), plainArea.width(),
                        view.rowHeight(last));
        // Below the foot's rule, which is its own.
        const QImage expected = plain->grab(row.adjusted(0, 1, 0, 0)).toImage();
        const QImage shown = view.grab(at.adjusted(0, 1, 0, 0)).toImage();
        EXPECT_TRUE(shown == expected) << "the foot does not look like the total row at the end";
    }

    static QString Shown(QTableView& foot) {
        return foot.indexAt(QPoint(2, foot.height() / 2)).siblingAtColumn(0).data().toString();
    }

    AppObjects app;
    fakes::FakeServices fx;
    QTableView* plain = nullptr;  // a child of the window
};

TEST_F(BunsekiTotalRowTest, TheTotalStaysInViewThroughScrollingResizingAndSorting) {
    Fill(150);
    Bunseki w(app, fx.services);
    TotalRowTable& view = *Open(w, "BTableMonth");
    ASSERT_EQ(view.model()->rowCount(), 151);
    ASSERT_GT(view.verticalScrollBar()->maximum(), 0);
    ASSERT_GT(view.horizontalScrollBar()->maximum(), 0) << "the window must be narrower than the table";
    QScrollBar* down = view.verticalScrollBar();
    for (int at : {0, down->maximum() / 3, down->maximum() - 5, down->maximum()}) {
        down->setValue(at);
        ExpectTotalInView(view, "scrolled to " + std::to_string(at));
    }
    EXPECT_EQ(Shown(*view.Foot()), QString::fromUtf8("合計"));

    // Widths follow the heading, dragged as a person drags it.
    down->setValue(0);
    QHeaderView* header = view.horizontalHeader();
    const int edge = header->sectionViewportPosition(analysis::kGames) + header->sectionSize(analysis::kGames) - 1;
    const int before = view.columnWidth(analysis::kGames);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, header->height() / 2));
    QTest::mouseMove(header->viewport(), QPoint(edge + 60, header->height() / 2));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 60, header->height() / 2));
    ASSERT_GT(view.columnWidth(analysis::kGames), before);
    ExpectTotalInView(view, "a column dragged wider");
    header->resizeSection(analysis::kKey, 30);
    ExpectTotalInView(view, "the names narrowed");

    // Sideways, in step.
    QScrollBar* across = view.horizontalScrollBar();
    for (int at : {across->maximum() / 2, across->maximum(), 0}) {
        across->setValue(at);
        ExpectTotalInView(view, "sideways to " + std::to_string(at));
    }

    // Sorting moves the rows, never the total.
    down->setValue(down->maximum() / 2);
    for (int column : {int(analysis::kBalance), int(analysis::kKey), int(analysis::kBalance)}) {
        const int x = header->sectionViewportPosition(column) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        ExpectTotalInView(view, "sorted by column " + std::to_string(column));
        EXPECT_EQ(view.model()->index(150, 0).data().toString(), QString::fromUtf8("合計"));
    }

    // A condition change with fewer rows, then none.
    gui::Child<QSpinBox>(w, "BFromYear")->setValue(2012);
    ExpectTotalInView(view, "from 2012");
    gui::Child<QSpinBox>(w, "BFromYear")->setValue(2030);
    EXPECT_EQ(view.model()->rowCount(), 1);
    ExpectTotalInView(view, "the total alone");
}

TEST_F(BunsekiTotalRowTest, WhenEveryRowFitsTheTotalSitsRightBelowThem) {
    Fill(5);
    Bunseki w(app, fx.services);
    TotalRowTable& view = *Open(w, "BTableMonth");
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    ExpectTotalInView(view, "five months");
    EXPECT_EQ(view.Foot()->y() - view.viewport()->y(), view.rowViewportPosition(4) + view.rowHeight(4));
}

TEST_F(BunsekiTotalRowTest, KeysWalkEveryRowInSightAndReachTheTotal) {
    Fill(60);
    Bunseki w(app, fx.services);
    TotalRowTable& view = *Open(w, "BTableStore");
    const int last = view.model()->rowCount() - 1;
    ASSERT_EQ(last, 40);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    const int footTop = view.viewport()->height() - view.rowHeight(last);
    auto inSight = [&](const char* key) {
        const int row = view.currentIndex().row();
        const int top = view.rowViewportPosition(row);
        EXPECT_GE(top, 0) << key << " row " << row;
        // A row other than the total ends above the foot.
        EXPECT_LE(top + view.rowHeight(row), row == last ? view.viewport()->height() : footTop) << key << " row " << row;
    };
    for (int row = 1; row <= last; ++row) {
        QTest::keyClick(&view, Qt::Key_Down);
        ASSERT_EQ(view.currentIndex().row(), row);
        inSight("Down");
    }
    EXPECT_TRUE(view.Foot()->selectionModel()->isSelected(view.model()->index(last, 0)));
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.currentIndex().row(), last - 1);
    inSight("Up");
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&view, Qt::Key_PageUp);
        inSight("PageUp");
    }
    while (view.currentIndex().row() != last) {
        QTest::keyClick(&view, Qt::Key_PageDown);
        inSight("PageDown");
    }

    // A click on the foot picks the total and leaves the keys with the table.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QTableView* foot = view.Foot();
    QTest::mouseClick(foot->viewport(), Qt::LeftButton, {}, QPoint(foot->columnViewportPosition(1) + 4, 4));
    EXPECT_EQ(view.currentIndex(), view.model()->index(last, 1));
    EXPECT_TRUE(view.hasFocus());
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // The heading, the last store's plays and the total's.
    const QString copied = QString::fromStdString(fx.clipboard.text);
    EXPECT_TRUE(copied.startsWith(QString::fromUtf8("戦\r\n"))) << copied.toStdString();
    EXPECT_TRUE(copied.endsWith("\r\n60\r\n")) << copied.toStdString();
    EXPECT_EQ(copied.count("\r\n"), 3) << copied.toStdString();
}

TEST_F(BunsekiTotalRowTest, ScreenReadersFindTheTotalInTheTableAndTheFootIsNamed) {
    Fill(60);
    Bunseki w(app, fx.services);
    TotalRowTable& view = *Open(w, "BTableStore");
    QTableView* foot = view.Foot();
    EXPECT_EQ(foot->objectName(), "BTableStoreTotal");
    EXPECT_EQ(foot->accessibleName(), QString::fromUtf8("店別の合計"));
    EXPECT_FALSE(foot->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(foot->focusProxy(), &view);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    const int rows = table->tableInterface()->rowCount();
    EXPECT_EQ(rows, 41);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(rows - 1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8("合計"));
}

}  // namespace
