// The main window: start-up, the record, the menus, the prompts that guard
// modified data, and the save.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "analysis/bunseki.h"
#include "shell/users.h"
#include "shell_helpers.h"
#include "storage/user_file.h"
#include "ui/look.h"
#include "stats/toukei.h"
#include "ui/widgets.h"

using shelltest::Child;
using shelltest::Harness;
using shelltest::Play;
using shelltest::ReadBytes;
using shelltest::Text;
using shelltest::WriteBytes;
using shelltest::WriteUser;

namespace {

// The question shown by all three guards of modified data: the exit command, closing the window
// and changing user.
constexpr const char* kPrompt = "データは更新されています。保存しますか？";
// The draw-amount items in menu order. Each name carries its yen amount.
const char* const kDrawItems[] = {"WakeKin0",    "WakeKin500",  "WakeKin1000", "WakeKin2000",
                                  "WakeKin3000", "WakeKin5000", "WakeKin10000"};

// Tests expect exactly one checked item, so a one-name result also proves that the other six are
// unchecked.
std::vector<std::string> CheckedDrawItems(Harness& h) {
    std::vector<std::string> checked;
    for (const char* name : kDrawItems) {
        if (h.Action(name)->isChecked()) checked.push_back(name);
    }
    return checked;
}

// Reads the text colour from the label's palette. The save label is grey (128,128,128) when there
// is nothing to save and black otherwise.
QColor CaptionColour(Harness& h, const char* name) {
    return Child<QLabel>(*h.form, name)->palette().color(QPalette::WindowText);
}

}  // namespace

// Each case sets the stored start user and whether a folder is put where its file would be. It
// then expects whether the player selection (PSelect) opens.
TEST(MainFormStart, LoadsTheStoredUserOrAsksForOne) {
    struct Case {
        const char* what;
        const char* stored;
        bool storedFileIsFolder;
        bool asks;
    } cases[] = {
        {"stored user with a file", "taro", false, false},    {"nothing stored", "", false, true},
        {"stored user without a file", "ghost", false, true}, {"stored name is a folder x.lgd", "x", true, true},
        {"stored name with a wildcard", "a*b", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        // taro is written in every case. His one play of 1000 in and 3000 out is a win of 2,000 at
        // draw amount 0.
        WriteUser("taro", 0, {{1000, 3000}});
        if (c.storedFileIsFolder) {
            // A folder named x.lgd sits where the user file would be, so the stored name points at
            // something that is not a regular file.
            std::filesystem::create_directory(std::string(c.stored) + ".lgd");
            h.fake.dialogs.allowDefaultAnswers = true;  // the one box is checked below
        }
        // A file for a*b is written, yet the case expects the selection to open. A stored name
        // with a wildcard is not opened even when such a file exists.
        if (std::string(c.stored) == "a*b") WriteUser("a*b", 0);
        h.SetStartUser(c.stored);
        h.Start();

        EXPECT_TRUE(h.form->Initialized());
        // opened holds the object names of the windows that were opened. An empty list means taro
        // loaded without asking.
        EXPECT_EQ(h.opened, c.asks ? std::vector<std::string>{"PSelect"} : std::vector<std::string>{});
        if (c.storedFileIsFolder) {
            // Not passed over in silence: the player learns why it is not opened.
            ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
            EXPECT_EQ(h.fake.dialogs.shown[0].text, "「x.lgd」は通常のファイルではありません（フォルダです）。");
        }
        // The selection sound comes before any user's sound option is known: silent.
        EXPECT_TRUE(h.fake.sound.played.empty());
        if (c.asks) {
            // Cancelled: no user, an empty record.
            EXPECT_EQ(Text(*h.form, "TitleName"), "");
            EXPECT_EQ(Text(*h.form, "Seiseki"), "0戦 (0勝 0敗 0分)");
            EXPECT_EQ(Text(*h.form, "HKingaku"), "¥0");
        } else {
            EXPECT_EQ(Text(*h.form, "TitleName"), "taro");
            EXPECT_EQ(Text(*h.form, "Seiseki"), "1戦 (1勝 0敗 0分)");
            EXPECT_EQ(Text(*h.form, "HKingaku"), "¥2,000");
        }
        // A later activation does not ask again.
        h.form->Form_Activate();
        EXPECT_EQ(h.opened.size(), c.asks ? 1u : 0u);
    }
}

// Make builds the window without activating it. Showing the window and letting the event loop run
// performs the first activation. No user is stored, so the selection opens and h.pick supplies
// taro.
TEST(MainFormStart, FirstActivationRunsWhenTheWindowIsShown) {
    Harness h;
    WriteUser("taro", 0);
    h.pick = "taro";
    h.Make();
    EXPECT_FALSE(h.form->Initialized());
    h.form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.form->Initialized());
    EXPECT_EQ(h.opened, std::vector<std::string>{"PSelect"});
    EXPECT_EQ(Text(*h.form, "TitleName"), "taro");
}

// The window has a fixed size: its minimum equals its maximum and there is no maximize button.
// Sizes and positions are given in twips and converted by ui::Twips.
TEST(MainFormWindow, LooksLikeItsTable) {
    Harness h;
    h.Start();
    MainForm& f = *h.form;
    EXPECT_EQ(f.objectName(), "MainForm");
    EXPECT_EQ(f.windowTitle(), "Ledgo３　[Main Menu]");
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_EQ(f.centralWidget()->size(), QSize(ui::Twips(6360), ui::Twips(4560)));
    EXPECT_EQ(f.pos(), QPoint(ui::Twips(1000), ui::Twips(1500)));
    EXPECT_EQ(f.centralWidget()->palette().color(QPalette::Window), QColor(255, 255, 240));
    EXPECT_EQ(Child<QWidget>(f, "MInput")->geometry(), ui::TwipsRect(3840, 2280, 495, 495));
    // The record line's frame, kept inside the white box right of its heading.
    EXPECT_EQ(Child<QWidget>(f, "Seiseki")->geometry(),
              ui::TwipsRect(3960, 960, 2415, 255) & ui::TwipsRect(4110, 960, 2145, 255));
    EXPECT_EQ(Child<QWidget>(f, "TitleName")->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(Child<QLabel>(f, "MLInput")->font().underline());
    EXPECT_DOUBLE_EQ(Child<QLabel>(f, "HKingaku")->font().pointSizeF(), 11.25);

    // Picture buttons are named for screen readers after their labels.
    const std::pair<const char*, const char*> pictures[] = {{"MInput", "データ入力"}, {"MDisp", "統計表示"},
                                                            {"MSave", "保存"},        {"MMiseAdd", "店ﾃﾞｰﾀ追加"},
                                                            {"MEnd", "終了"},         {"MDaiAdd", "台ﾃﾞｰﾀ追加"}};
    for (const auto& [name, caption] : pictures) EXPECT_EQ(Child<QWidget>(f, name)->accessibleName(), caption) << name;

    // Menu items with their captions and the save shortcut.
    const std::pair<const char*, const char*> items[] = {
        {"FPSelect", "プレーヤー選択(&S)"},  {"FSave", "保存(&S)"},
        {"FImport", "ﾊﾞｰｼﾞｮﾝ2ﾃﾞｰﾀのｲﾝﾎﾟｰﾄ"}, {"FEnd", "終了(&X)"},
        {"RInput", "データ入力(&I)"},        {"RDisp", "統計表示(&D)"},
        {"RBunseki", "詳細分析(&A)"},        {"RMiseAdd", "店データ追加(&S)"},
        {"RDaiAdd", "台データ追加(&M)"},     {"CSound", "効果音"},
        {"HTitle", "引き分け設定"},          {"WakeKin0", "0円"},
        {"WakeKin500", "±500円未満"},        {"WakeKin10000", "±10000円未満"},
        {"HAbout", "ﾊﾞｰｼﾞｮﾝ情報(&A)"}};
    for (const auto& [name, caption] : items) EXPECT_EQ(h.Action(name)->text(), caption) << name;
    EXPECT_EQ(h.Action("FSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_FALSE(h.Action("HTitle")->isEnabled());
    EXPECT_TRUE(h.Action("CSound")->isChecked());
    const std::pair<const char*, const char*> menus[] = {{"File", "ﾌｧｲﾙ(&F)"},
                                                         {"Menu", "ﾒﾆｭｰ(&M)"},
                                                         {"Settei", "設定(&C)"},
                                                         {"Help", "ﾍﾙﾌﾟ(&H)"},
                                                         {"CWakeKin", "引き分け金額"}};
    for (const auto& [name, caption] : menus) EXPECT_EQ(Child<QMenu>(f, name)->title(), caption) << name;
    // 詳細分析 comes right after 統計表示.
    QStringList order;
    // Separators are written as "-" so the joined string shows the groups. RShubetsuAdd sits in
    // the same group as the store and machine items.
    for (QAction* a : Child<QMenu>(f, "Menu")->actions()) order << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(order.join(","), "RInput,RDisp,RBunseki,-,RMiseAdd,RDaiAdd,RShubetsuAdd");
}

// Worked total at draw amount 0: four plays of +1,000, one of +11,345, five of -2,000, one of
// -1,000 and one of 0. That gives 4,000 + 11,345 - 10,000 - 1,000 = 4,345. A net loss puts the
// minus sign before the yen mark.
TEST(MainFormRecord, ShowsCountsAndTotal) {
    struct Case {
        std::vector<Play> plays;
        const char* line;
        const char* total;
    } cases[] = {
        // 5 won, 6 lost, 1 drawn.
        {{{1000, 2000},
          {1000, 2000},
          {1000, 2000},
          {1000, 2000},
          {1000, 12345},
          {2000, 0},
          {2000, 0},
          {2000, 0},
          {2000, 0},
          {2000, 0},
          {2000, 1000},
          {500, 500}},
         "12戦 (5勝 6敗 1分)",
         "¥4,345"},
        {{{1000, 500}}, "1戦 (0勝 1敗 0分)", "-¥500"},
        {{}, "0戦 (0勝 0敗 0分)", "¥0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Harness h;
        WriteUser("taro", 0, c.plays);
        h.SetStartUser("taro");
        h.Start();
        EXPECT_EQ(Text(*h.form, "Seiseki"), QString::fromUtf8(c.line));
        EXPECT_EQ(Text(*h.form, "HKingaku"), QString::fromUtf8(c.total));
    }
}

// 700 is not one of the menu amounts, so the menu checks the 0 item while the setting keeps 700.
// Loading does not mark the data as modified.
TEST(MainFormLoading, UnofferedDrawAmountChecksZeroAndIsKept) {
    Harness h;
    // +600 and -200 are draws below 700; +800 is a win.
    WriteUser("taro", 700, {{1000, 1600}, {1000, 1800}, {1000, 800}});
    h.SetStartUser("taro");
    h.Start();
    EXPECT_EQ(CheckedDrawItems(h), std::vector<std::string>{"WakeKin0"});
    EXPECT_EQ(h.app.Settings.WakeKin, 700);
    EXPECT_EQ(Text(*h.form, "Seiseki"), "3戦 (1勝 0敗 2分)");
    EXPECT_FALSE(h.app.Settings.Corrected);
}

// Another program re-sorted the plays: the details that no longer match are
// left out, and the player hears of it once; the plays all load.
TEST(MainFormLoading, DetailsThatNoLongerMatchTheirPlaysAreToldOnce) {
    // A details section with one row per play is put before the Data heading. On load only the
    // first row is kept: the first play gets its 120 minutes and the second gets no details.
    Harness h;
    WriteUser("taro", 0, {{1000, 1600}, {1000, 3000}});
    std::string text = ReadBytes("taro.lgd");
    // The Data heading must be present. Otherwise find returns npos and insert throws
    // std::out_of_range.
    text.insert(text.find("<Data>"), "<PlayDetails>\r\n1,1999,7,1,1000,1600,600,720,120,0\r\n"
                                     "2,1999,7,1,1000,3000,600,720,120,0\r\n\r\n");
    WriteBytes("taro.lgd", text);
    // OK is queued for the single box that reports the unmatched detail.
    h.fake.dialogs.SetNextAnswer(ui::Answer::OK);
    h.SetStartUser("taro");
    h.Start();
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].text.rfind("開始・終了・稼働・種別の記録のうち 1 件は", 0), 0u);
    ASSERT_EQ(h.app.Plays.ListCount(), 2);
    EXPECT_EQ(h.app.Plays.Records()[0].DMinutes, 120);
    EXPECT_FALSE(h.app.Plays.Records()[1].HasDetails());
    // Dropping unmatched details is not counted as a change to save.
    EXPECT_FALSE(h.app.Settings.Corrected);
}

TEST(MainFormLoading, SwitchingUsersLeavesOneDrawItemAndTheirSoundOption) {
    Harness h;
    // The second argument is the draw amount and the last is the sound option, one pair per user.
    WriteUser("taro", 1000, {}, true);
    WriteUser("hanako", 500, {}, false);
    h.SetStartUser("taro");
    h.Start();
    EXPECT_EQ(CheckedDrawItems(h), std::vector<std::string>{"WakeKin1000"});
    EXPECT_TRUE(h.Action("CSound")->isChecked());

    h.pick = "hanako";
    // Changing user reloads both settings, so the draw item and the sound option follow hanako's
    // file.
    h.Trigger("FPSelect");
    EXPECT_EQ(Text(*h.form, "TitleName"), "hanako");
    EXPECT_EQ(CheckedDrawItems(h), std::vector<std::string>{"WakeKin500"});
    EXPECT_FALSE(h.Action("CSound")->isChecked());
    EXPECT_FALSE(h.app.Settings.Sound);
}

// At draw amount 0 the plays of +600 and +2,000 are both wins. At 1,000 the +600 play falls under
// the amount and becomes a draw, giving 1 win and 1 draw. The setting changes, but the data is not
// marked modified, so MSave stays disabled.
TEST(MainFormMenus, DrawAmountRecomputesWithoutMarkingModified) {
    Harness h;
    WriteUser("taro", 0, {{1000, 1600}, {1000, 3000}});
    h.SetStartUser("taro");
    h.Start();
    EXPECT_EQ(Text(*h.form, "Seiseki"), "2戦 (2勝 0敗 0分)");

    h.Trigger("WakeKin1000");
    EXPECT_EQ(h.app.Settings.WakeKin, 1000);
    EXPECT_EQ(CheckedDrawItems(h), std::vector<std::string>{"WakeKin1000"});
    EXPECT_EQ(Text(*h.form, "Seiseki"), "2戦 (1勝 0敗 1分)");
    EXPECT_FALSE(h.app.Settings.Corrected);
    EXPECT_FALSE(Child<QWidget>(*h.form, "MSave")->isEnabled());
    // Choosing the checked item again keeps it checked.
    h.Trigger("WakeKin1000");
    EXPECT_EQ(CheckedDrawItems(h), std::vector<std::string>{"WakeKin1000"});
}

// No user is needed here. A left click does nothing, and a right click pops up the draw-amount
// menu headed by the disabled HTitle item.
TEST(MainFormMenus, RightButtonOnRecordPopsUpDrawAmounts) {
    Harness h;
    h.Start();
    auto* seiseki = Child<QWidget>(*h.form, "Seiseki");
    auto* menu = Child<QMenu>(*h.form, "CWakeKin");
    QTest::mouseClick(seiseki, Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    QTest::mouseClick(seiseki, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions().first()->objectName(), "HTitle");
    // The popup is hidden so it does not stay open after the test.
    menu->hide();
}

TEST(MainFormMenus, SoundOptionSilencesClicks) {
    Harness h;
    WriteUser("taro", 0);
    h.SetStartUser("taro");
    h.Start();
    EXPECT_TRUE(h.app.Settings.Sound);

    // Triggering the checked item turns it off. The next click on MLInput then plays no sound.
    h.Trigger("CSound");
    EXPECT_FALSE(h.Action("CSound")->isChecked());
    EXPECT_FALSE(h.app.Settings.Sound);
    h.Click("MLInput");
    EXPECT_TRUE(h.fake.sound.played.empty());

    h.Trigger("CSound");
    EXPECT_TRUE(h.app.Settings.Sound);
    h.Click("MLInput");
    // With sound on again, the same label click plays sound 1 once.
    EXPECT_EQ(h.fake.sound.played, std::vector<int>{1});
    // Not a change of data: nothing to save.
    EXPECT_FALSE(h.app.Settings.Corrected);
}

TEST(MainFormWindows, ButtonsLabelsAndMenuItemsOpenTheirWindows) {
    // Each case names a control, says whether it is a menu action or a clicked button or label,
    // gives the window it opens and says whether it needs a user. It also lists the sounds
    // expected.
    struct Case {
        const char* control;
        bool isAction;
        const char* window;  // with a user loaded
        bool needsUser;      // does nothing without a user
        std::vector<int> sounds;
    } cases[] = {
        {"MInput", false, "Nyuuryoku", true, {1}}, {"MLInput", false, "Nyuuryoku", true, {1}},
        {"RInput", true, "Nyuuryoku", false, {}},  {"MDisp", false, "Toukei", true, {1}},
        {"MLDisp", false, "Toukei", true, {1}},    {"RDisp", true, "Toukei", false, {}},
        {"MMiseAdd", false, "MiseAdd", true, {1}}, {"MLMiseAdd", false, "MiseAdd", true, {1}},
        {"RMiseAdd", true, "MiseAdd", false, {}},  {"MDaiAdd", false, "DaiAdd", true, {1}},
        {"MLDaiAdd", false, "DaiAdd", true, {1}},  {"RDaiAdd", true, "DaiAdd", false, {}},
        {"HAbout", true, "About", false, {3}},     {"RBunseki", true, "Bunseki", false, {}},
        {"RShubetsuAdd", true, "ShubetsuAdd", false, {}},
    };
    for (const bool withUser : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.control) + (withUser ? " with a user" : " without a user"));
            Harness h;
            WriteUser("taro", 0);
            h.SetStartUser(withUser ? "taro" : "");
            h.Start();
            // Cleared because starting without a stored user opens the selection first.
            h.opened.clear();
            if (!withUser) h.app.Settings.Sound = true;  // hear what the controls would play
            if (c.isAction) {
                h.Trigger(c.control);
            } else {
                h.Click(c.control);
            }
            // Worked case: MInput without a user gives opens = false || !true = false, so no
            // window opens. The expected sounds are still {1}, because buttons and labels sound
            // whether or not a user is loaded. Menu items play nothing, except HAbout, which plays
            // sound 3.
            const bool opens = withUser || !c.needsUser;
            EXPECT_EQ(h.opened, opens ? std::vector<std::string>{c.window} : std::vector<std::string>{});
            EXPECT_EQ(h.fake.sound.played, c.sounds);
        }
    }
}

// 詳細分析 from the statistics window's menu: the statistics window asks the
// shell, which opens it over that window on the conditions it shows.
TEST(MainFormWindows, StatisticsWindowOpensAnalysisWithItsConditions) {
    Harness h;
    WriteUser("taro", 500);
    h.SetStartUser("taro");
    h.Start();
    h.app.StoreList.Append({1, "駅前店"});
    h.app.MachineList.Append({1, "海物語"});
    h.app.MachineList.Append({2, "花の慶次"});
    // At draw amount 500, only the two 2024 plays with machine 1 fall in the conditions. They are
    // +15,000, a win, and -3,000, a loss. The 5/3 play has machine 2, and the last play is in
    // 2023.
    h.app.Plays.Replace({
        {2024, 4, 28, 10000, 25000, 1, 1, ""},  // +15000
        {2024, 5, 3, 5000, 7000, 1, 2, ""},
        {2024, 5, 4, 5000, 2000, 1, 1, ""},  // -3000
        {2023, 5, 4, 5000, 2000, 1, 1, ""},
    });
    h.app.Recalc();
    h.opened.clear();
    QString summary, title;
    analysis::Conditions shown;
    QString over;
    // during runs for each modal dialog the harness opens. It is called again from inside Toukei
    // when the analysis window opens, so both branches run within one trigger.
    h.during = [&](QDialog& d) {
        if (d.objectName() == "Toukei") {
            // The object name identifies the dialog, so the cast reaches Toukei's own handlers.
            auto& t = static_cast<Toukei&>(d);
            QAction* item = t.findChild<QAction*>("BJouken");
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(), QString::fromUtf8("この条件で詳細分析(&A)"));
            EXPECT_EQ(t.findChild<QMenu*>("MBunseki")->title(), QString::fromUtf8("分析(&A)"));
            // Turns on the condition and year options and sets the machine combo to its second
            // entry.
            t.findChild<QAbstractButton*>("SJouken")->click();
            t.findChild<QAbstractButton*>("JYear")->click();
            t.findChild<QComboBox*>("JMachine")->setCurrentIndex(1);
            // The year spinner starts at this year (2026 on the fake clock);
            // two presses of the left button go back to 2024.
            t.JSYear_MouseDown(1);
            t.JSYear_MouseDown(1);
            // Triggering the item opens the analysis while Toukei is still open, which is why the
            // branch below runs.
            item->trigger();
        } else if (d.objectName() == "Bunseki") {
            auto& b = static_cast<Bunseki&>(d);
            title = b.windowTitle();
            shown = b.ReadConditions();
            summary = b.findChild<QLabel*>("BSummary")->text();
            // The parent's object name shows which window the analysis was opened over.
            over = b.parentWidget() ? b.parentWidget()->objectName() : QString();
        }
    };
    h.Trigger("RDisp");
    EXPECT_EQ(h.opened, (std::vector<std::string>{"Toukei", "Bunseki"}));
    EXPECT_EQ(title, QString::fromUtf8("Ledgo３  [詳細分析]"));
    EXPECT_EQ(shown, (analysis::Conditions{2024, 1, 2024, 12, 0, 1}));
    EXPECT_TRUE(summary.startsWith(QString::fromUtf8("2戦 (1勝 1敗 0分)"))) << summary.toStdString();
    EXPECT_EQ(over, "Toukei");
}

TEST(MainFormWindows, PictureButtonShowsPressedLook) {
    Harness h;
    WriteUser("taro", 0);
    h.SetStartUser("taro");
    h.Start();
    // A press alone gives the pressed look and the click sound. The window opens only on release.
    auto* button = Child<PictureButton>(*h.form, "MInput");
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(h.fake.sound.played, std::vector<int>{1});
    EXPECT_TRUE(h.opened.empty());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(h.opened, std::vector<std::string>{"Nyuuryoku"});
}

TEST(MainFormWindows, PictureButtonIsAButtonThatMovingAwayCancels) {
    Harness h;
    WriteUser("taro", 0);
    h.SetStartUser("taro");
    h.Start();
    auto* button = Child<PictureButton>(*h.form, "MInput");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Button);
    EXPECT_EQ(access->text(QAccessible::Name), "データ入力");
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);  // not a stop of the Tab key

    // Pressed, dragged off and released there: the look goes, nothing opens.
    QTest::mousePress(button, Qt::LeftButton);
    // A move with the left button still held, to a point outside the button, given in both local
    // and global coordinates.
    QMouseEvent away(QEvent::MouseMove, QPointF(-10, -10), button->mapToGlobal(QPointF(-10, -10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &away);
    EXPECT_FALSE(button->IsPressed());
    // Released outside the button, so no click is delivered and nothing opens.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_TRUE(h.opened.empty());

    // The right button shows the look and sounds, but does not click.
    h.fake.sound.played.clear();
    QTest::mousePress(button, Qt::RightButton);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(h.fake.sound.played, std::vector<int>{1});
    QTest::mouseRelease(button, Qt::RightButton);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(h.opened.empty());
}

TEST(MainFormWindows, ClosingAWindowRefreshesRecordAndSaveState) {
    Harness h;
    WriteUser("taro", 0);
    h.SetStartUser("taro");
    h.Start();
    EXPECT_FALSE(Child<QWidget>(*h.form, "MSave")->isEnabled());
    EXPECT_FALSE(h.Action("FSave")->isEnabled());
    EXPECT_EQ(CaptionColour(h, "MLSave"), QColor(128, 128, 128));

    // The data entry window stores two plays and closes.
    h.during = [&](QDialog&) {
        h.app.Plays.DataWrite(1999, 7, 20, 5000, 12000, 0, 0, "");
        h.app.Plays.DataWrite(1999, 7, 21, 5000, 1000, 0, 0, "");
        h.app.Settings.Corrected = true;
        h.app.Recalc();
    };
    // Worked: +7,000 and -4,000 give 1 win, 1 loss and ¥3,000. Corrected, set during the entry
    // window, enables both save controls and turns the caption black.
    h.Click("MInput");
    EXPECT_EQ(Text(*h.form, "Seiseki"), "2戦 (1勝 1敗 0分)");
    EXPECT_EQ(Text(*h.form, "HKingaku"), "¥3,000");
    EXPECT_TRUE(Child<QWidget>(*h.form, "MSave")->isEnabled());
    EXPECT_TRUE(h.Action("FSave")->isEnabled());
    EXPECT_EQ(CaptionColour(h, "MLSave"), QColor(Qt::black));

    // Cleared so that no later dialog repeats the two writes.
    h.during = nullptr;
    h.Click("MSave");
    // Saving clears Corrected. Both save controls go back to disabled, and the caption turns grey.
    EXPECT_FALSE(h.app.Settings.Corrected);
    EXPECT_FALSE(Child<QWidget>(*h.form, "MSave")->isEnabled());
    EXPECT_FALSE(h.Action("FSave")->isEnabled());
    EXPECT_EQ(CaptionColour(h, "MLSave"), QColor(128, 128, 128));
}

// The three places that guard modified data, with every answer.
TEST(MainFormPrompts, EachAnswerDoesWhatItSays) {
    // Each case picks the path, whether data is modified and the answer queued. It then expects
    // whether the question shows, whether the file is saved, whether the program ends and whether
    // the selection opens.
    enum class Via { ExitCommand, CloseWindow, ChangeUser };
    struct Case {
        const char* what;
        Via via;
        bool modified;
        ui::Answer answer;
        bool asks;
        bool saves;
        bool ends;
        bool selects;
    } cases[] = {
        {"exit, yes", Via::ExitCommand, true, ui::Answer::Yes, true, true, true, false},
        {"exit, no", Via::ExitCommand, true, ui::Answer::No, true, false, true, false},
        {"exit, cancel", Via::ExitCommand, true, ui::Answer::Cancel, true, false, false, false},
        {"exit, nothing modified", Via::ExitCommand, false, ui::Answer::Cancel, false, false, true, false},
        {"close, ok", Via::CloseWindow, true, ui::Answer::OK, true, true, true, false},
        {"close, cancel", Via::CloseWindow, true, ui::Answer::Cancel, true, false, true, false},
        {"close, nothing modified", Via::CloseWindow, false, ui::Answer::Cancel, false, false, true, false},
        {"change user, yes", Via::ChangeUser, true, ui::Answer::Yes, true, true, false, true},
        {"change user, no", Via::ChangeUser, true, ui::Answer::No, true, false, false, true},
        {"change user, cancel", Via::ChangeUser, true, ui::Answer::Cancel, true, false, false, false},
        {"change user, nothing modified", Via::ChangeUser, false, ui::Answer::Cancel, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        WriteUser("taro", 0);
        const std::string before = ReadBytes("taro.lgd");
        h.SetStartUser("taro");
        h.Start();
        // Modify leaves one play and marks the data modified, which the later ListCount of 1
        // relies on.
        if (c.modified) h.Modify();
        h.opened.clear();
        h.fake.dialogs.SetNextAnswer(c.answer);

        bool closed = false;
        switch (c.via) {
            case Via::ExitCommand:
                h.Trigger("FEnd");
                break;
            // On the close path the box has OK and Cancel, and Cancel still closes, only without
            // saving. On the other two paths Cancel keeps the program as it is.
            case Via::CloseWindow:
                // close() returns whether the window accepted the close, which counts as ending.
                closed = h.form->close();
                break;
            case Via::ChangeUser:
                h.Trigger("FPSelect");
                break;  // PSelect is cancelled
        }

        if (c.asks) {
            ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
            const fakes::ShownBox& box = h.fake.dialogs.shown[0];
            EXPECT_EQ(box.text, kPrompt);
            EXPECT_EQ(box.icon, ui::Icon::Question);
            EXPECT_EQ(box.caption, c.via == Via::ChangeUser ? "ユーザ変更" : "終了確認");
            EXPECT_EQ(box.buttons, c.via == Via::CloseWindow ? ui::Buttons::OKCancel : ui::Buttons::YesNoCancel);
        } else {
            EXPECT_TRUE(h.fake.dialogs.shown.empty());
        }
        // A save is detected by the file's bytes differing from those written before the start.
        EXPECT_EQ(ReadBytes("taro.lgd") != before, c.saves);
        // Corrected survives only when there was something to save and it was not saved.
        EXPECT_EQ(h.app.Settings.Corrected, c.modified && !c.saves);
        EXPECT_EQ(h.ended || closed, c.ends);
        EXPECT_EQ(h.opened, c.selects ? std::vector<std::string>{"PSelect"} : std::vector<std::string>{});
        // Unsaved data survives a cancelled prompt or a cancelled selection.
        if (c.modified && !c.saves && !c.ends) {
            EXPECT_TRUE(Child<QWidget>(*h.form, "MSave")->isEnabled());
            EXPECT_EQ(h.app.Plays.ListCount(), 1);
        }
    }
}

// The store name, the machine name and the memo contain commas, so the load-back below also covers
// text with commas.
TEST(MainFormSave, WritesTheFourSectionsAndKeepsABackup) {
    Harness h;
    WriteUser("taro", 500, {{1000, 2000}});
    const std::string before = ReadBytes("taro.lgd");
    h.SetStartUser("taro");
    h.Start();
    h.app.StoreList.Append({3, "駅前ホール"});
    h.app.MachineList.Append({7, "CR花満開, 甘"});
    h.app.Plays.DataWrite(1999, 7, 20, 5000, 12000, 3, 7, "朝から, 並んだ");
    h.Modify();

    h.Trigger("FSave");
    EXPECT_TRUE(h.fake.dialogs.shown.empty());
    // What the four section writers append, in file order.
    ASSERT_TRUE(h.app.Settings.WriteFileData("expected.lgd"));
    ASSERT_TRUE(h.app.StoreList.WriteFileData("expected.lgd", "<StoreData>"));
    ASSERT_TRUE(h.app.MachineList.WriteFileData("expected.lgd", "<MachineData>"));
    ASSERT_TRUE(h.app.Plays.WriteFileData("expected.lgd"));
    EXPECT_EQ(ReadBytes("taro.lgd"), ReadBytes("expected.lgd"));
    EXPECT_EQ(ReadBytes("taro.Bak"), before);

    // Nothing changed since: a second save writes nothing.
    const std::string saved = ReadBytes("taro.lgd");
    // Overwriting the file shows whether the next save writes. With nothing modified, the file and
    // the backup both stay as they are.
    shelltest::WriteBytes("taro.lgd", "changed behind the program's back");
    h.Click("MLSave");
    EXPECT_EQ(ReadBytes("taro.lgd"), "changed behind the program's back");
    EXPECT_EQ(ReadBytes("taro.Bak"), before);
    EXPECT_TRUE(h.fake.sound.played.empty());  // the label is silent when there is nothing to save

    // The saved file loads back to the same data.
    shelltest::WriteBytes("taro.lgd", saved);
    AppObjects again;
    storage::LoadUser(again, "taro.lgd");
    EXPECT_EQ(again.Plays.Records(), h.app.Plays.Records());
    EXPECT_EQ(again.StoreList.Records(), h.app.StoreList.Records());
    EXPECT_EQ(again.MachineList.Records(), h.app.MachineList.Records());
    EXPECT_EQ(again.Settings.WakeKin, 500);
}

TEST(MainFormSave, FailedWriteKeepsTheOldFileAndTheModifiedState) {
    Harness h;
    h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    WriteUser("taro", 0, {{1000, 2000}});
    const std::string before = ReadBytes("taro.lgd");
    h.SetStartUser("taro");
    shelltest::FullDisk full;
    // The failing disk is handed to Start, so every write of the save goes to a disk that refuses
    // it.
    h.Start(full);
    h.Modify();

    h.Trigger("FSave");
    EXPECT_EQ(ReadBytes("taro.lgd"), before);
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_NE(h.fake.dialogs.shown[0].text.find("データの書き込みに失敗しました"), std::string::npos);
    EXPECT_TRUE(h.app.Settings.Corrected);
    EXPECT_TRUE(Child<QWidget>(*h.form, "MSave")->isEnabled());
    EXPECT_TRUE(h.Action("FSave")->isEnabled());
    // No temporary file is left behind: no name in the working folder contains .tmp.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }

    // Leaving with Yes or OK does not end the program when the save failed.
    h.fake.dialogs.SetNextAnswer(ui::Answer::Yes);
    h.Trigger("FEnd");
    EXPECT_FALSE(h.ended);
    h.fake.dialogs.SetNextAnswer(ui::Answer::OK);
    EXPECT_FALSE(h.form->close());
    // Nor does a change of user go on to the selection.
    h.opened.clear();
    h.fake.dialogs.SetNextAnswer(ui::Answer::Yes);
    h.Trigger("FPSelect");
    EXPECT_TRUE(h.opened.empty());
    // After the three refused ways out, the file is still the original. The data still holds two
    // plays: taro's own and Modify's.
    EXPECT_EQ(ReadBytes("taro.lgd"), before);
    EXPECT_EQ(h.app.Plays.ListCount(), 2);
}

TEST(MainFormSave, WritesAFileThatWasDeleted) {
    Harness h;
    WriteUser("taro", 0);
    h.SetStartUser("taro");
    h.Start();
    // The file is removed behind the program's back. The save writes it anew without showing a
    // box, and loading it gives Modify's one play.
    std::filesystem::remove("taro.lgd");
    h.Modify();
    h.Trigger("FSave");
    EXPECT_TRUE(h.fake.dialogs.shown.empty());
    EXPECT_FALSE(h.app.Settings.Corrected);
    AppObjects again;
    storage::LoadUser(again, "taro.lgd");
    EXPECT_EQ(again.Plays.ListCount(), 1);
}

TEST(MainFormSave, WithoutAUserNothingIsWritten) {
    Harness h;
    h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    h.Start();                                  // nothing stored, selection cancelled
    h.Modify();                                 // data entered through the menu
    h.Trigger("FSave");
    // Without a user the save shows one refusal and keeps the modified state. The working folder
    // stays empty, so not even a backup is written.
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].text, "プレーヤーが選択されていないため保存できません。");
    EXPECT_TRUE(h.app.Settings.Corrected);
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(MainFormWindows, DoubleClickOnTheTitleChangesUser) {
    // Both the title label and Image3 change user on a double click, so each is tried in a fresh
    // harness.
    for (const char* control : {"TitleName", "Image3"}) {
        SCOPED_TRACE(control);
        Harness h;
        WriteUser("taro", 0);
        WriteUser("hanako", 0);
        h.SetStartUser("taro");
        h.Start();
        h.pick = "hanako";
        QTest::mouseDClick(Child<QWidget>(*h.form, control), Qt::LeftButton);
        EXPECT_EQ(h.opened, std::vector<std::string>{"PSelect"});
        EXPECT_EQ(Text(*h.form, "TitleName"), "hanako");
        // One click sound for the double click and one as the selection opens.
        EXPECT_EQ(h.fake.sound.played, (std::vector<int>{1, 1}));
    }
}
