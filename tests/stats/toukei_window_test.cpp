// The statistics window on the offscreen platform: opening, the conditions,
// every screen button, the listing and its copy, closing during a screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <QTimer>
#include <algorithm>

#include "stats/toukei.h"
#include "support/fakes.h"
#include "support/limit_ledgers.h"
#include "support/gui.h"
#include "ui/look.h"
#include "ui/qt_drawing_surface.h"

namespace {

// Each test gets its own AppObjects holding two stores, two machines and three plays. These are
// 2000 in for 3000 back (+1000, store 1), 5000 for 2000 (-3000, store 2) and 1000 for 1500 (+500,
// store 1, machine 2).
class ToukeiWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.Settings.Sound = true;
        app.StoreList.Append({1, "駅前店"});
        app.StoreList.Append({2, "本店"});
        app.MachineList.Append({1, "海物語"});
        app.MachineList.Append({2, "花の慶次"});
        app.Plays.Replace({
            {1999, 7, 20, 2000, 3000, 1, 1, "初当たり"},
            {1999, 7, 24, 5000, 2000, 2, 1, ""},
            {1999, 8, 1, 1000, 1500, 1, 2, ""},
        });
    }

    template <class T>
    T* Find(Toukei& w, const char* name) {
        return gui::Child<T>(w, name);
    }
    QString Text(Toukei& w, const char* name) { return Find<QLabel>(w, name)->text(); }
    void Click(Toukei& w, const char* name) { QTest::mouseClick(Find<QAbstractButton>(w, name), Qt::LeftButton); }
    // Matches a whole drawn text exactly, not a substring of one.
    bool Drew(Toukei& w, const std::string& text) {
        const auto& t = w.Surface().DrawnTexts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // The results screen comes from the window's timer, half a second after a refresh.
    void WaitForResults(Toukei& w) {
        // Three texts make the whole results screen (title, record line and amount), and the wait
        // allows up to three seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Surface().DrawnTexts().size() >= 3; }, 3000));
    }

    // Members are built in declaration order, so the work directory exists before AppObjects and
    // is removed after it.
    fakes::TempWorkDir dir;
    AppObjects app;
    // fx collects played sounds, shown dialogs and clipboard text for the checks below.
    fakes::FakeServices fx;
};

TEST_F(ToukeiWindowTest, OpensWithSummaryListingAndResultsHalfASecondLater) {
    Toukei w(app, fx.services);
    w.show();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Ledgo３  [統計表示]"));
    for (const char* name :
         {"Toukei",     "SAll",       "SJouken",  "Jouken",      "JAll",    "JYear",      "JMonth",   "J10",
          "JSYear",     "JSMonth",    "JStore",   "JMachine",    "SHyouji", "HKikan",     "HSeiseki", "HKachikin",
          "HToushi",    "HToushiAve", "HKaishuu", "HKaishuuAve", "SGraph",  "SGStore",    "SGWStore", "SGMachine",
          "SGWMachine", "SGDay",      "SAdvice",  "HGamen",      "HGrid",   "GamenTimer", "TEnd",     "ECopy",
          "FCSV",       "FEnd",       "MFile",    "Henshuu",     "FSep1",   "Neichan",    "Image1"}) {
        // Each name must be either the window's own or that of one of its children.
        EXPECT_TRUE(w.objectName() == name || w.findChild<QObject*>(name)) << name;
    }
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // Unnamed widgets and those Qt names itself are skipped; every other button, combo box and
        // table view needs an accessible name.
        if (c->objectName().isEmpty() || c->objectName().startsWith("qt_")) continue;  // Qt's own parts
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QTableView*>(c)) {
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
        }
    }

    // The totals come from the three plays: -1500 won, 8000 in and 6500 back. The averages divide
    // by 3 and round, 2666.67 to 2667 and 2166.67 to 2167.
    EXPECT_EQ(Text(w, "HKikan"), QString::fromUtf8("1999/7/20 ～ 1999/8/1"));
    EXPECT_EQ(Text(w, "HSeiseki"), QString::fromUtf8("3戦 (2勝 1敗 0分)"));
    EXPECT_EQ(Text(w, "HKachikin"), QString::fromUtf8("-¥1,500"));
    EXPECT_EQ(Text(w, "HToushi"), QString::fromUtf8("¥8,000"));
    EXPECT_EQ(Text(w, "HToushiAve"), QString::fromUtf8("¥2,667"));
    EXPECT_EQ(Text(w, "HKaishuu"), QString::fromUtf8("¥6,500"));
    EXPECT_EQ(Text(w, "HKaishuuAve"), QString::fromUtf8("¥2,167"));
    EXPECT_EQ(Find<QLabel>(w, "JSYear")->text(), "2026");
    EXPECT_EQ(Find<QLabel>(w, "JSMonth")->text(), "12");

    auto* grid = Find<QTableView>(w, "HGrid");
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Row 1 is the 1999/7/24 play: a Saturday, with a balance of 2000 - 5000 = -3000.
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 3)).toString(), QString::fromUtf8("土"));
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 6)).toString(), QString::fromUtf8("-¥3,000"));
    EXPECT_EQ(grid->model()->headerData(9, Qt::Horizontal).toString(), QString::fromUtf8("コメント"));
    // Text in column 7 is left-aligned and text in column 4 right-aligned, both centred
    // vertically.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 7), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 4), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_GT(grid->columnWidth(9), grid->columnWidth(0));

    // The results come from the window's 500 ms timer, not from show(), so nothing is drawn yet.
    auto* timer = Find<QTimer>(w, "GamenTimer");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(w.Surface().DrawnTexts().empty());
    WaitForResults(w);
    EXPECT_EQ(w.Surface().DrawnTexts(), (std::vector<std::string>{"成　績", "3戦 (2勝 1敗 0分)", "      -\\1,500円"}));
    // Sound 2 plays three times while the three lines are drawn.
    EXPECT_EQ(fx.sound.played, (std::vector<int>{2, 2, 2}));
    // One start, one drawing.
    QTest::qWait(700);
    EXPECT_EQ(fx.sound.played.size(), 3u);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(ToukeiWindowTest, EveryScreenButtonDrawsItsScreen) {
    Toukei w(app, fx.services);
    w.show();
    WaitForResults(w);
    struct Case {
        const char* button;
        const char* title;
        const char* line;
    };
    // Each button's first drawn text is its title and one given line follows it. At least one
    // sound plays, and only the advice screen sets the Neichan picture.
    const Case cases[] = {
        {"SGraph", "収支累積", "（全 3回）"},
        {"SGStore", "優秀店ﾗﾝｷﾝｸﾞ", "駅前店"},
        {"SGWStore", "店ﾜｰｽﾄﾗﾝｷﾝｸﾞ", "-\\3,000円(1敗/1戦)"},
        {"SGMachine", "優秀台ﾗﾝｷﾝｸﾞ", "花の慶次"},
        {"SGWMachine", "台ﾜｰｽﾄﾗﾝｷﾝｸﾞ", "海物語"},
        {"SGDay", "曜日別ﾗﾝｷﾝｸﾞ", "土曜日"},
        {"SAdvice", "ｱﾄﾞﾊﾞｲｽ", "（最小２乗法で予測）"},
    };
    for (const Case& k : cases) {
        fx.sound.played.clear();
        Click(w, k.button);
        EXPECT_EQ(w.Surface().DrawnTexts().front(), k.title) << k.button;
        EXPECT_TRUE(Drew(w, k.line)) << k.button;
        EXPECT_FALSE(fx.sound.played.empty()) << k.button;
        EXPECT_EQ(w.Surface().BackgroundPicture(), std::string(k.button) == "SAdvice" ? "Neichan" : "") << k.button;
    }
    // The character stands at the top left of the advice screen.
    const QImage shown = w.Surface().Composed();
    // More than 2000 non-white pixels in the 70 by 147 corner show the picture was drawn there.
    int coloured = 0;
    for (int y = 0; y < 147; ++y) {
        for (int x = 0; x < 70; ++x) coloured += shown.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_GT(coloured, 2000);
    // Second press: encouragement; 表示 starts the turns over.
    Click(w, "SAdvice");
    EXPECT_TRUE(Drew(w, "応援してね。"));
    Click(w, "SAdvice");
    EXPECT_TRUE(Drew(w, "グラフから推測すると次は、"));
    Click(w, "SAdvice");
    // 表示 clears both the surface and the picture, and the next advice press again draws
    // "グラフから推測すると次は、".
    Click(w, "SHyouji");
    EXPECT_TRUE(w.Surface().DrawnTexts().empty());
    EXPECT_EQ(w.Surface().BackgroundPicture(), "");
    Click(w, "SAdvice");
    EXPECT_TRUE(Drew(w, "グラフから推測すると次は、"));

    // 成績 redraws the results after half a second.
    QTest::mouseClick(Find<QLabel>(w, "SeisekiLabel"), Qt::LeftButton);
    EXPECT_TRUE(w.Surface().DrawnTexts().empty());
    WaitForResults(w);
    EXPECT_TRUE(Drew(w, "成　績"));
}

TEST_F(ToukeiWindowTest, GraphPixelsOnTheRealSurface) {
    Toukei w(app, fx.services);
    w.show();
    Click(w, "SGraph");
    const QImage img = w.Surface().Composed();
    // The composed image is read in pixels, and PixelsPerTwip converts the twip positions below
    // into pixels.
    const double k = w.Surface().PixelsPerTwip();
    // A 5 by 5 pixel window around the point allows for rounding and line width, and points
    // outside the image are skipped.
    auto Near = [&](double tx, double ty, auto test) {
        const int cx = int(tx * k), cy = int(ty * k);
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (img.rect().contains(x, y) && test(img.pixelColor(x, y))) return true;
            }
        }
        return false;
    };
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 100 && c.blue() < 100; };
    auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 100 && c.green() < 100; };
    auto dark = [](QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };
    // Running totals 0, 1000, -2000, -1500 with max 1000 and min -2000.
    const double top = 700, left = 600, bottom = 1995, right = 3195;
    // The frame runs from 700 to 1995 twips down and from 600 to 3195 across. Max 1000 maps to the
    // top and min -2000 to the bottom, so 0 lands at 700 + 1295 × 1000 / 3000 ≈ 1131.7.
    auto Y = [&](double v) { return top + (bottom - top) / 3000.0 * (1000 - v); };
    // Four values share three intervals, so X(1) = 600 + 2595 / 3 = 1465.
    auto X = [&](int i) { return left + (right - left) / 3.0 * i; };
    const double cum[4] = {0, 1000, -2000, -1500};
    // Each running total is a red dot, and the midpoint of each segment between them is blue.
    for (int i = 0; i <= 3; ++i) EXPECT_TRUE(Near(X(i), Y(cum[i]), red)) << "dot " << i;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(Near((X(i - 1) + X(i)) / 2, (Y(cum[i - 1]) + Y(cum[i])) / 2, blue)) << "segment " << i;
    }
    EXPECT_TRUE(Near(left, (top + bottom) / 2, dark));  // the axis
    EXPECT_TRUE(Near((left + right) / 2, Y(0), dark));  // the zero line
    // The surface keeps its drawing when it is covered and shown again.
    const QImage before = w.Surface().grab().toImage();
    w.hide();
    w.show();
    EXPECT_EQ(w.Surface().grab().toImage(), before);
    // Nothing drawn far right of the frame.
    EXPECT_FALSE(Near(right + 200, (top + bottom) / 2, [](QColor c) { return c != QColor(Qt::white); }));
}

// Besides the clicks, the year and month boxes take a double click as two
// clicks, the wheel, Up/Down, Page Up/Page Down and typed digits, and say so
// in their tooltips.
TEST_F(ToukeiWindowTest, YearAndMonthBoxesTakeEveryWayIn) {
    Toukei w(app, fx.services);
    w.show();
    Click(w, "SJouken");
    // The boxes take input only once the conditions frame is on and the month condition is picked.
    Click(w, "JMonth");
    auto* year = Find<QLabel>(w, "JSYear");
    auto* month = Find<QLabel>(w, "JSMonth");
    EXPECT_TRUE(year->toolTip().contains(QString::fromUtf8("ホイール")));
    EXPECT_TRUE(month->toolTip().contains(QString::fromUtf8("PageUp")));
    auto shown = [&] { return year->text() + "/" + month->text(); };
    auto wheel = [](QWidget* box, int delta) {
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent e(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &e);
    };
    ASSERT_EQ(shown(), "2026/12");
    // A double click through the window system's path, as a real mouse gives it.
    QWindow* window = w.windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint inYear = year->mapTo(year->window(), year->rect().center());
    // Sent to the QWindow so it arrives as a real mouse gives it. A left click takes one year off,
    // and the double click counts as a second one: 2026 to 2024.
    QTest::mouseDClick(window, Qt::LeftButton, {}, inYear);
    QApplication::processEvents();
    EXPECT_EQ(shown(), "2024/12");
    // One notch is 120, so +120 adds a year (2025) and -240 takes two months (12 to 10).
    wheel(year, 120);
    wheel(month, -240);
    EXPECT_EQ(shown(), "2025/10");
    wheel(month, 60);  // half a notch waits for the other half
    EXPECT_EQ(shown(), "2025/10");
    wheel(month, 60);
    EXPECT_EQ(shown(), "2025/11");
    month->setFocus();
    // Two Ups step the month from 11 to 12, then wrap it to 1 of 2026.
    QTest::keyClick(month, Qt::Key_Up);
    QTest::keyClick(month, Qt::Key_Up);
    EXPECT_EQ(shown(), "2026/1");
    // Page Down moves the month box by 12 months, and Page Up the year box by 10 years.
    QTest::keyClick(month, Qt::Key_PageDown);
    EXPECT_EQ(shown(), "2025/1");
    QTest::keyClick(year, Qt::Key_PageUp);
    EXPECT_EQ(shown(), "2035/1");
    QTest::keyClicks(month, "6");
    EXPECT_EQ(shown(), "2035/6");
    // Two digits of a year show as typed and change nothing until the fourth digit.
    QTest::keyClicks(year, "20");
    EXPECT_EQ(shown(), "20/6");  // the digits typed so far
    QTest::keyClicks(year, "24");
    EXPECT_EQ(shown(), "2024/6");
    QTest::keyClicks(year, "19");
    QTest::keyClick(year, Qt::Key_Escape);  // half a year typed: the box shows its year again
    EXPECT_EQ(shown(), "2024/6");
}

TEST_F(ToukeiWindowTest, ConditionsApplyOnlyOnDisplay) {
    Toukei w(app, fx.services);
    w.show();
    // Until SJouken is clicked, the store combo box and the year box are off.
    EXPECT_FALSE(Find<QComboBox>(w, "JStore")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(w, "JSYear")->isEnabled());
    Click(w, "SJouken");
    EXPECT_TRUE(Find<QComboBox>(w, "JStore")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(w, "JAll")->isChecked());
    EXPECT_FALSE(Find<QWidget>(w, "JSYear")->isEnabled());
    // JMonth turns on both boxes, while JYear leaves only the year box on.
    Click(w, "JMonth");
    EXPECT_TRUE(Find<QWidget>(w, "JSYear")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(w, "JSMonth")->isEnabled());
    Click(w, "JYear");
    EXPECT_FALSE(Find<QWidget>(w, "JSMonth")->isEnabled());
    Click(w, "JMonth");

    // Spinners: the month wraps into the year.
    auto* month = Find<QLabel>(w, "JSMonth");
    // A right click adds one and the month wraps, so 12 + 1 becomes 1 of 2027; a left click takes
    // it back.
    QTest::mouseClick(month, Qt::RightButton);
    EXPECT_EQ(month->text(), "1");
    EXPECT_EQ(Find<QLabel>(w, "JSYear")->text(), "2027");
    QTest::mouseClick(month, Qt::LeftButton);
    EXPECT_EQ(month->text(), "12");
    EXPECT_EQ(Find<QLabel>(w, "JSYear")->text(), "2026");
    // 27 left clicks take 2026 to 1999, and 5 take the month from 12 to 7, so no wrap happens.
    for (int i = 0; i < 27; ++i) QTest::mouseClick(Find<QLabel>(w, "JSYear"), Qt::LeftButton);
    for (int i = 0; i < 5; ++i) QTest::mouseClick(month, Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(w, "JSYear")->text(), "1999");
    EXPECT_EQ(month->text(), "7");

    // Nothing changes until 表示.
    const QString before = Text(w, "HSeiseki");
    auto* grid = Find<QTableView>(w, "HGrid");
    // The checker stays on the model for the rest of the test and watches each refill.
    const auto modelCheck = gui::CheckModel(grid->model());  // through every refill below
    EXPECT_EQ(Text(w, "HSeiseki"), before);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    Click(w, "SHyouji");
    // July 1999 holds the 7/20 win and the 7/24 loss; the 8/1 play is left out.
    EXPECT_EQ(Text(w, "HSeiseki"), QString::fromUtf8("2戦 (1勝 1敗 0分)"));
    EXPECT_EQ(Text(w, "HKikan"), QString::fromUtf8("1999/7/20 ～ 1999/7/24"));
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // A store with no play in July: the nothing-found row and zero figures.
    Find<QComboBox>(w, "JStore")->setCurrentIndex(2);
    Find<QComboBox>(w, "JMachine")->setCurrentIndex(2);
    // Changing the combo boxes alone refills nothing.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    Click(w, "SHyouji");
    EXPECT_EQ(Text(w, "HSeiseki"), QString::fromUtf8("0戦 (0勝 0敗 0分)"));
    // With no play the period shows 0/0/0 and the averages show ¥0.
    EXPECT_EQ(Text(w, "HKikan"), "0/0/0");
    EXPECT_EQ(Text(w, "HKaishuuAve"), QString::fromUtf8("¥0"));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < 10; ++c) row << grid->model()->data(grid->model()->index(0, c)).toString();
    // The nothing-found row spreads 該当なし one character to a column over the first four of ten
    // columns.
    EXPECT_EQ(row.join("|"), QString::fromUtf8("該|当|な|し||||||"));

    // Back to all data: the frame is disabled again and 表示 selects all.
    Click(w, "SAll");
    // SAll turns the conditions frame off again.
    EXPECT_FALSE(Find<QComboBox>(w, "JStore")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(w, "JSMonth")->isEnabled());
    Click(w, "SHyouji");
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

TEST_F(ToukeiWindowTest, CopyMenuAndPopup) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    Toukei w(app, fx.services);
    w.show();
    QApplication::setActiveWindow(&w);
    auto* grid = Find<QTableView>(w, "HGrid");
    grid->setFocus();
    auto* model = grid->model();
    // Row 0, columns 0 to 3, holds the year, month, day and weekday.
    grid->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(0, 3)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Copied cells are joined by tabs.
    EXPECT_EQ(fx.clipboard.text, "1999\t7\t20\t火");

    grid->selectionModel()->select(QItemSelection(model->index(1, 6), model->index(2, 7)),
                                   QItemSelectionModel::ClearAndSelect);
    Find<QAction>(w, "ECopy")->trigger();
    // Rows 1 and 2, columns 6 and 7, are copied with \r between the rows. The amounts copy as text
    // with a backslash yen sign.
    EXPECT_EQ(fx.clipboard.text, "-\\3,000\t本店\r\\500\t駅前店");

    // The CSV entry only shows an explanation box.
    Find<QAction>(w, "FCSV")->trigger();
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "Excelや1-2-3へのデータの出力はｺﾋﾟｰ&ﾍﾟｰｽﾄで簡単に行えます。");
    EXPECT_EQ(fx.dialogs.shown[0].caption, "説明");

    auto* menu = Find<QMenu>(w, "Henshuu");
    // Only the right button opens the Henshuu menu over the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(menu->isVisible());
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_TRUE(menu->isVisible());
    menu->close();

    Click(w, "TEnd");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ToukeiWindowTest, ANewScreenTakesOverAndTheOldOneStops) {
    Toukei w(app, fx.services);
    w.show();
    // While the graph pauses before its title, the best stores are asked for.
    QTimer::singleShot(0, &w, [&] { Click(w, "SGStore"); });
    Click(w, "SGraph");
    EXPECT_EQ(w.Surface().DrawnTexts().front(), "優秀店ﾗﾝｷﾝｸﾞ");
    EXPECT_FALSE(Drew(w, "収支累積"));
    // The results timer does not draw over a screen asked for after it was started.
    EXPECT_FALSE(Find<QTimer>(w, "GamenTimer")->isActive());
}

TEST_F(ToukeiWindowTest, ClosingOrDestroyingDuringAScreenEndsItCleanly) {
    {
        Toukei w(app, fx.services);
        w.show();
        // Closing from inside the advice screen's first pause stops the screen before any sound.
        QTimer::singleShot(0, &w, [&] { w.close(); });
        fx.sound.played.clear();
        Click(w, "SAdvice");
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(fx.sound.played.empty());  // stopped at its first pause
    }
    // Heap allocation lets the window be deleted from inside its own SGDay_Click. After the call
    // only the QPointer is touched, and it has turned null.
    auto* w = new Toukei(app, fx.services);
    w->show();
    QPointer<Toukei> guard(w);
    QTimer::singleShot(0, [w] { delete w; });
    fx.sound.played.clear();
    w->SGDay_Click();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(fx.sound.played.empty());
}

TEST_F(ToukeiWindowTest, InvalidDateInTheFirstRefresh) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    // 1999 has no February 30. The first refresh shows one error box but still counts the play,
    // 1000 in for 500 back, as a loss.
    app.Plays.Replace({{1999, 2, 30, 1000, 500, 1, 1, ""}});
    Toukei w(app, fx.services);
    w.show();
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "日付データにエラーがあります");
    EXPECT_EQ(Text(w, "HSeiseki"), QString::fromUtf8("1戦 (0勝 1敗 0分)"));
    // The weekday screen then shows seven unknown days, and the listing's weekday cell shows --.
    Click(w, "SGDay");
    EXPECT_EQ(std::count(w.Surface().DrawnTexts().begin(), w.Surface().DrawnTexts().end(), "--曜日"), 7);
    auto* grid = Find<QTableView>(w, "HGrid");
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 3)).toString(), "--");
}

}  // namespace
