// Every figure whole, at any size of ledger: for every window and every screen
// of the drawing surface, filled from ledgers at the limits, each figure's
// text fits its frame in the font it is drawn with, number columns show their
// values whole, and no two texts on the surface overlap or leave it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/analysis_tables.h"
#include "analysis/bunseki.h"
#include "core/text.h"
#include "entry/nyuuryoku.h"
#include "master/entry_editor.h"
#include "shell/main_form.h"
#include "stats/toukei.h"
#include "support/fakes.h"
#include "support/limit_ledgers.h"
#include "ui/figure_fit.h"
#include "ui/look.h"
#include "ui/qt_drawing_surface.h"

namespace {

template <class T>
T* Find(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The label's whole text inside its frame, in its own font, and the frame
// inside its parent.
void ExpectWhole(QObject& window, const char* name, const std::string& ledger) {
    auto* label = Find<QLabel>(window, name);
    if (!label) return;
    const QFontMetricsF fm(label->font());
    const QRect inner = label->contentsRect();
    EXPECT_FALSE(label->text().isEmpty()) << name;
    EXPECT_LE(fm.horizontalAdvance(label->text()), inner.width() + 0.01)
        << ledger << ": " << name << " \"" << label->text().toStdString() << "\" at " << label->font().pointSizeF()
        << " pt";
    EXPECT_LE(fm.height(), inner.height() + 0.5) << ledger << ": " << name;
    EXPECT_GE(label->font().pointSizeF(), 4.0) << ledger << ": " << name << " is too small to read";
    if (QWidget* parent = label->parentWidget()) {
        EXPECT_TRUE(parent->rect().contains(label->geometry())) << ledger << ": " << name << " leaves its box";
    }
}

// Every value of the given columns shows without "…": the text and the item
// view's margins fit the column.
void ExpectColumnsWhole(QTableView& view, const std::vector<int>& columns, const std::string& ledger) {
    const QFontMetricsF fm(view.font());
    const int margin = ui::CellTextMargin(view);
    QAbstractItemModel* m = view.model();
    for (int c : columns) {
        double widest = 0;
        std::string widestText;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString text = m->index(r, c).data().toString();
            const double w = fm.horizontalAdvance(text);
            if (w > widest) {
                widest = w;
                widestText = text.toStdString();
            }
        }
        EXPECT_LE(widest + 2 * margin + 1, view.columnWidth(c))
            << ledger << ": " << view.objectName().toStdString() << " column " << c << " cuts \"" << widestText << "\"";
    }
}

// No text of the surface runs past its edges or into another text, or is
// drawn below the least size; a shortened figure says in full what it
// stands for.
void ExpectSurfaceTidy(ui::QtDrawingSurface& s, const std::string& screen) {
    const auto& boxes = s.DrawnBoxes();
    ASSERT_FALSE(boxes.empty()) << screen;
    const QRectF area(0, 0, s.Width(), s.Height());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const auto& a = boxes[i];
        if (a.text.empty()) continue;
        EXPECT_TRUE(area.contains(a.twips)) << screen << ": \"" << a.text << "\" leaves the surface";
        EXPECT_GE(a.size, ui::kFigurePoints) << screen << ": \"" << a.text << "\" is drawn too small to read";
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const auto& b = boxes[j];
            if (b.text.empty()) continue;
            const QRectF overlap = a.twips.adjusted(0.5, 0.5, -0.5, -0.5) & b.twips.adjusted(0.5, 0.5, -0.5, -0.5);
            EXPECT_TRUE(overlap.isEmpty()) << screen << ": \"" << a.text << "\" runs into \"" << b.text << "\"";
        }
    }
    for (const auto& [box, exact] : s.Explained()) {
        EXPECT_NE(box.text, exact);  // shortened: in 万 and 億, or without the words after the amount
        EXPECT_TRUE(s.accessibleDescription().contains(ui::YenText(exact))) << screen << ": " << exact;
    }
}

class FitInvariant : public ::testing::TestWithParam<fakes::LimitLedger> {
protected:
    void SetUp() override {
        ui::InstallFontFallback();
        fakes::FillLimitLedger(app, GetParam());
    }
    std::string Ledger() const { return GetParam().name; }

    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects app;
};

TEST_P(FitInvariant, MainWindowShowsTheRecordAndTotalWhole) {
    MainForm form(app, fx.services);
    form.RefreshSummary();
    ExpectWhole(form, "Seiseki", Ledger());
    ExpectWhole(form, "HKingaku", Ledger());
    EXPECT_TRUE(Find<QLabel>(form, "HKingaku")->text().startsWith(GetParam().total < 0 ? "-¥" : "¥"));
}

TEST_P(FitInvariant, StatisticsWindowSummaryListingAndEveryScreen) {
    Toukei w(app, fx.services);
    w.show();
    for (const char* name : {"HKikan", "HSeiseki", "HKachikin", "HToushi", "HToushiAve", "HKaishuu", "HKaishuuAve"}) {
        ExpectWhole(w, name, Ledger());
    }
    ExpectColumnsWhole(*Find<QTableView>(w, "HGrid"), {0, 1, 2, 3, 4, 5, 6}, Ledger());

    ui::QtDrawingSurface& s = w.Surface();
    w.GamenTimer_Timer();
    ExpectSurfaceTidy(s, Ledger() + " results");
    for (const char* button :
         {"SGraph", "SGStore", "SGWStore", "SGMachine", "SGWMachine", "SGDay", "SAdvice", "SAdvice"}) {
        QTest::mouseClick(Find<QAbstractButton>(w, button), Qt::LeftButton);
        ExpectSurfaceTidy(s, Ledger() + " " + button);
    }
    // The graph's extremes are drawn whatever their length: whole, or in 万
    // and 億 with the whole figure as their tooltip and spoken text.
    QTest::mouseClick(Find<QAbstractButton>(w, "SGraph"), Qt::LeftButton);
    const auto& cum = w.State().Cumulative;
    if (cum.min != 0) {
        const std::string whole = FormatNumber(cum.min, kGroupedPattern);
        const auto& t = s.DrawnTexts();
        const auto& e = s.Explained();
        const bool drawn = std::find(t.begin(), t.end(), whole) != t.end();
        const bool explained =
            std::any_of(e.begin(), e.end(), [&](const auto& x) { return x.second == whole + "円"; });
        EXPECT_TRUE(drawn || explained) << Ledger() << ": " << whole;
    }
    w.close();
}

TEST_P(FitInvariant, EntryWindowShowsEveryNumberWhole) {
    Nyuuryoku w(app, fx.services);
    w.show();
    auto* grid = Find<QTableView>(w, "IGrid");
    ExpectColumnsWhole(*grid, {0, 1, 2, 3, 4, 5, 6, 7, 9}, Ledger());
    EXPECT_GT(grid->columnWidth(11), 0);
}

TEST_P(FitInvariant, AnalysisWindowShowsEveryFigureWhole) {
    Bunseki w(app, fx.services);
    w.show();
    const auto views = w.findChildren<QTableView*>();
    ASSERT_FALSE(views.isEmpty());
    for (QTableView* view : views) {
        std::vector<int> figures;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            if (c != analysis::kKey) figures.push_back(c);
        }
        ExpectColumnsWhole(*view, figures, Ledger());
    }
}

INSTANTIATE_TEST_SUITE_P(Ledgers, FitInvariant, ::testing::ValuesIn(fakes::LimitLedgers()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitRule, TheProgramFaceIsIPAPGothicWhereItIsInstalled) {
    if (!QFontDatabase::families().contains("IPAPGothic")) {
        GTEST_SKIP() << "IPAPGothic is not installed (Debian's fonts-ipafont-gothic)";
    }
    EXPECT_EQ(QFontInfo(ui::JapaneseFont(9)).family(), "IPAPGothic");
}

TEST(FitRule, EditorsTitleBandShowsItsCharactersWhole) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects app;
    for (auto kind : {EntryEditor::Kind::Store, EntryEditor::Kind::Machine}) {
        EntryEditor editor(kind, app, fx.services);
        ExpectWhole(editor, "Label4", "editor");
        EXPECT_DOUBLE_EQ(Find<QLabel>(editor, "Label4")->font().pointSizeF(), 11.25);
    }
}

// The largest amounts a grid cell can hold widen their columns as they are
// typed, and only the comment gives way.
TEST(FitRule, TypedExtremesWidenTheirColumnsAtTheCommentsExpense) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects app;
    app.Plays.Replace({{1999, 7, 20, 1000, 2000, 0, 0, ""}});
    Nyuuryoku w(app, fx.services);
    w.show();
    auto* grid = Find<QTableView>(w, "IGrid");
    std::vector<int> before;
    for (int c = 0; c < 12; ++c) before.push_back(grid->columnWidth(c));
    w.Grid().MoveSel(4, 1);
    w.Grid().TypeText("2147483647");
    w.Grid().MoveSel(5, 1);
    w.Grid().TypeText("0");
    EXPECT_EQ(grid->model()->index(0, 6).data().toString().toStdString(), "-¥2,147,483,647");
    ExpectColumnsWhole(*grid, {4, 5, 6}, "typed");
    for (int c : {0, 1, 2, 3, 7, 8, 9, 10}) EXPECT_EQ(grid->columnWidth(c), before[size_t(c)]) << c;
    EXPECT_LT(grid->columnWidth(11), before[11]);
}

// A long name ends in "…" in the listing and tells its whole self as a tooltip.
TEST(FitRule, CutNamesAndCommentsEndInEllipsisWithTheirTextAsTooltip) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects app;
    const std::string comment = "とても長いコメントがここに入ってそのまま全部は見えない場合のテストです";
    app.StoreList.Append({1, "パーラー銀河０１"});
    app.Plays.Replace({{1999, 7, 20, 1000, 2000, 1, 0, comment}});
    Toukei w(app, fx.services);
    w.show();
    auto* grid = Find<QTableView>(w, "HGrid");
    EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
    const QModelIndex cell = grid->model()->index(0, 9);
    const QRect rect = grid->visualRect(cell);
    QHelpEvent help(QEvent::ToolTip, rect.center(), grid->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), comment);
    // The user may widen a column by dragging its heading's border.
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(9), QHeaderView::Interactive);
    w.close();
}

}  // namespace
