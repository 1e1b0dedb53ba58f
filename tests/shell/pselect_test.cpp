// The player selection window: the list, new users, deleting and choosing.
#include <QCheckBox>
#include <QLabel>

#include "shell/users.h"
#include "shell_helpers.h"
#include "storage/ledger_lock.h"
#include "storage/recovery.h"
#include "storage/user_file.h"
#include "ui/look.h"

using shelltest::Child;
using shelltest::Exists;
using shelltest::ReadBytes;
using shelltest::WriteUser;

namespace {

// Each test builds one Selection. Members are destroyed in reverse order, so the window goes
// first, before the app and fakes it was built from, and dir goes last. The tests write relative
// paths such as taro.lgd and expect the window to list them, so they rely on dir being the working
// folder.
struct Selection {
    fakes::TempWorkDir dir;
    fakes::FakeServices fake;
    AppObjects app;
    std::vector<std::string> loaded;
    std::unique_ptr<PSelect> window;

    PSelect& Open() {
        // The load callback records every name the window hands over and reports success, so tests
        // check the choice through loaded and can expect the window to end Accepted.
        window = std::make_unique<PSelect>(app, fake.services, [this](const std::string& n) {
            loaded.push_back(n);
            return true;
        });
        return *window;
    }
    // The names come back in the list's own order, so equality checks in the tests also check the
    // order: a before b, whatever order the files were written.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        auto* list = Child<QListWidget>(*window, "PList");
        for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
        return names;
    }
    // The name must appear exactly once. The ASSERT only returns from this helper, so the calling
    // test carries on after a failure.
    void Select(const std::string& name) {
        auto* list = Child<QListWidget>(*window, "PList");
        const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        list->setCurrentItem(found.first());
    }
    void Press(const char* button) { Child<QPushButton>(*window, button)->click(); }
    QCheckBox* Kidou() { return Child<QCheckBox>(*window, "KidouCheck"); }
    std::string StartUser() { return fake.settings.GetSetting("Ledgo3", "Start", "UserName", "<none>"); }
};

}  // namespace

TEST(PSelectWindow, LooksLikeItsTable) {
    Selection s;
    PSelect& w = s.Open();
    EXPECT_EQ(w.windowTitle(), "プレイヤー選択");
    // The size is fixed in twips, and equal minimum and maximum sizes mean the window cannot be
    // resized.
    EXPECT_EQ(w.size(), QSize(ui::Twips(3240), ui::Twips(2145)));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 255, 248));
    EXPECT_EQ(Child<QLabel>(w, "Label1")->text(), "プレーヤの選択");
    EXPECT_EQ(Child<QLabel>(w, "Label1")->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(s.Kidou()->text(), "このユーザで自動起動する");
    EXPECT_TRUE(Child<QPushButton>(w, "PSentaku")->isDefault());
    const std::pair<const char*, const char*> buttons[] = {
        {"PSentaku", "選択"}, {"PCancel", "ｷｬﾝｾﾙ"}, {"PNew", "新規"}, {"PDel", "削除"}};
    for (const auto& [name, caption] : buttons) EXPECT_EQ(Child<QPushButton>(w, name)->text(), caption);
    EXPECT_EQ(Child<QWidget>(w, "PList")->geometry(), ui::TwipsRect(240, 600, 1575, 780));
    // Tab order: list, 選択, ｷｬﾝｾﾙ, 新規, 削除, check box, and round again.
    EXPECT_EQ(gui::TabWalk(w, "PList", 7),
              (QStringList{"PList", "PSentaku", "PCancel", "PNew", "PDel", "KidouCheck", "PList"}));
}

// Only regular files ending in lowercase .lgd with a non-empty name before the dot are listed.
// Case matters, so c.LGD is dropped, and so are .lgd and the folder x.lgd. a.b.lgd shows up as a,
// cut at its first dot.
TEST(PSelectList, ListsDataFilesOnly) {
    Selection s;
    WriteUser("b", 0);
    shelltest::WriteBytes("a.b.lgd", "");
    shelltest::WriteBytes("c.LGD", "");
    shelltest::WriteBytes("d.txt", "");
    shelltest::WriteBytes(".lgd", "");
    std::filesystem::create_directory("x.lgd");
    s.Open();
    EXPECT_EQ(s.Listed(), (std::vector<std::string>{"a", "b"}));
    // No row starts selected, so 選択 and 削除 have nothing to act on until the user picks one.
    EXPECT_TRUE(Child<QListWidget>(*s.window, "PList")->selectedItems().isEmpty());
}

// In each Case, message "*" means a box must appear but its text is not compared. ok false means
// the input box was cancelled.
TEST(PSelectNew, CreatesOnlyNewUsableNames) {
    struct Case {
        const char* typed;
        bool ok;              // false: the box was cancelled
        const char* message;  // "" when none
        const char* created;  // file that appears, "" when none
    } cases[] = {
        {"hanako", true, "", "hanako.lgd"},
        {"  hanako　", true, "", "hanako.lgd"},  // blanks around the name are dropped
        {"太郎", true, "", "太郎.lgd"},
        {"taro", true, "そのユーザは既に存在しています", ""},
        {"", true, "", ""},
        {"hanako", false, "", ""},
        {"   ", true, "ユーザ名を入力して下さい。", ""},
        {"../up", true, "*", ""},
        {"a/b", true, "*", ""},
        {"a\\b", true, "*", ""},
        {"a.b", true, "*", ""},
        {"..", true, "*", ""},
        {"x*", true, "*", ""},
        {"x?", true, "*", ""},
        {"say\"hi\"", true, "*", ""},
        {"tab\there", true, "*", ""},
    };
    // A fresh Selection per case gives every case its own folder, so a file made by one case
    // cannot show up in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Selection s;
        s.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
        WriteUser("taro", 500);
        const std::string taro = ReadBytes("taro.lgd");
        s.Open();
        s.fake.dialogs.SetNextInput(c.typed, c.ok);
        s.Press("PNew");

        ASSERT_EQ(s.fake.dialogs.asked.size(), 1u);
        EXPECT_EQ(s.fake.dialogs.asked[0].prompt, "新規ユーザ名を入力して下さい。");
        EXPECT_EQ(s.fake.dialogs.asked[0].caption, "新規ユーザ入力");
        EXPECT_EQ(s.fake.dialogs.asked[0].defaultAnswer, "");
        const std::string message = c.message;
        // An empty answer and a cancelled box both end quietly, while a name of blanks only gets
        // the please-enter message.
        if (message.empty()) {
            EXPECT_TRUE(s.fake.dialogs.shown.empty());
        } else {
            ASSERT_EQ(s.fake.dialogs.shown.size(), 1u);
            if (message != "*") {
                EXPECT_EQ(s.fake.dialogs.shown[0].text, message);
            }
            EXPECT_EQ(s.fake.dialogs.shown[0].caption, "Ledgo3");
        }
        EXPECT_EQ(ReadBytes("taro.lgd"), taro);
        std::vector<std::string> files;
        // The listing recurses so that a name like a/b, which would leave a folder a holding
        // b.lgd, also fails the comparison.
        for (const auto& e : std::filesystem::recursive_directory_iterator(".")) files.push_back(e.path().filename());
        std::sort(files.begin(), files.end());
        std::vector<std::string> expected = {"taro.lgd"};
        if (*c.created) expected.push_back(c.created);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files, expected);
        if (*c.created) {
            // A new file has sound on, a draw amount of 0 and empty sections. It lacks the blank
            // line WriteUser puts after WakeKin, so WriteUser cannot build the expected bytes.
            EXPECT_EQ(
                ReadBytes(c.created),
                "<States>\r\n\"Sound\",1\r\n\"WakeKin\",0\r\n<StoreData>\r\n\r\n<MachineData>\r\n\r\n<Data>\r\n\r\n");
            // The list is reloaded after creation and holds taro plus the new user, with still
            // nothing selected.
            EXPECT_EQ(s.Listed().size(), 2u);
            EXPECT_TRUE(Child<QListWidget>(*s.window, "PList")->selectedItems().isEmpty());
        }
    }
}

// A folder named x.lgd blocks creating x. One box reports it, the folder survives, and the list
// stays empty because folders are never listed.
TEST(PSelectNew, FolderInTheWayIsReported) {
    Selection s;
    s.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    std::filesystem::create_directory("x.lgd");
    s.Open();
    s.fake.dialogs.SetNextInput("x");
    s.Press("PNew");
    ASSERT_EQ(s.fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory("x.lgd"));
    EXPECT_TRUE(s.Listed().empty());
}

TEST(PSelectDelete, AsksAndDeletesOnlyOnOk) {
    for (const ui::Answer answer : {ui::Answer::OK, ui::Answer::Cancel}) {
        Selection s;
        WriteUser("taro", 0);
        WriteUser("hanako", 0);
        s.fake.settings.SaveSetting("Ledgo3", "Start", "UserName", "taro");
        s.Open();
        s.Select("taro");
        s.fake.dialogs.SetNextAnswer(answer);
        s.Press("PDel");

        ASSERT_EQ(s.fake.dialogs.shown.size(), 1u);
        const fakes::ShownBox& box = s.fake.dialogs.shown[0];
        // The two lines of the question are joined by \r\n.
        EXPECT_EQ(box.text, "'taro' を削除します。\r\nこのデータは失われます。よろしいですか？");
        EXPECT_EQ(box.caption, "確認");
        EXPECT_EQ(box.buttons, ui::Buttons::OKCancel);
        EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        const bool deleted = answer == ui::Answer::OK;
        EXPECT_EQ(Exists("taro.lgd"), !deleted);
        const std::vector<std::string> left =
            deleted ? std::vector<std::string>{"hanako"} : std::vector<std::string>{"hanako", "taro"};
        EXPECT_EQ(s.Listed(), left);
        EXPECT_EQ(s.StartUser(), "taro");  // deleting leaves the start-up choice alone
    }
}

// A player another Ledgo window has open keeps its file; deleting a player
// also drops the changes kept for its recovery.
TEST(PSelectDelete, RefusesAPlayerOpenElsewhereAndTakesTheRecoveryCopyAlong) {
    Selection s;
    WriteUser("taro", 0);
    WriteUser("hanako", 0);
    // The recovery copy is written from an empty AppObjects; only its existence is checked
    // afterwards.
    const std::string recovery = storage::RecoveryFileFor("hanako");
    ASSERT_TRUE(storage::WriteRecoveryCopy(AppObjects(), recovery));
    // Holding taro's lock here stands for another Ledgo window that has taro open.
    storage::LedgerLock other;
    ASSERT_EQ(other.Acquire(UserFileName("taro")), storage::LedgerLock::Outcome::kLocked);
    s.Open();

    s.Select("taro");
    // Two answers are queued: the first for the confirmation, the second for the box that refuses
    // the deletion.
    s.fake.dialogs.SetNextAnswer(ui::Answer::OK);
    s.fake.dialogs.SetNextAnswer(ui::Answer::OK);
    s.Press("PDel");
    ASSERT_EQ(s.fake.dialogs.shown.size(), 2u);
    EXPECT_NE(s.fake.dialogs.shown[1].text.find("削除できません"), std::string::npos) << s.fake.dialogs.shown[1].text;
    EXPECT_TRUE(Exists("taro.lgd"));
    // The refused deletion must not take the other holder's lock away.
    EXPECT_TRUE(other.Held());

    s.Select("hanako");
    s.fake.dialogs.SetNextAnswer(ui::Answer::OK);
    s.Press("PDel");
    // Deleting hanako adds only its confirmation box, so a successful deletion shows no report.
    EXPECT_EQ(s.fake.dialogs.shown.size(), 3u);
    EXPECT_FALSE(Exists("hanako.lgd"));
    EXPECT_FALSE(Exists(recovery));
    EXPECT_EQ(s.Listed(), std::vector<std::string>{"taro"});
}

TEST(PSelectDelete, FailureIsReportedAndNothingSelectedDoesNothing) {
    Selection s;
    s.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    shelltest::WriteBytes("a.b.lgd", "");       // listed as "a", but there is no a.lgd to delete
    s.Open();
    // With nothing selected, 削除 shows no box at all, not even the confirmation.
    s.Press("PDel");
    EXPECT_TRUE(s.fake.dialogs.shown.empty());

    // a is listed from a.b.lgd, but deleting looks for a.lgd. The second box therefore reports
    // failure, and a.b.lgd stays.
    s.Select("a");
    s.fake.dialogs.SetNextAnswer(ui::Answer::OK);
    s.Press("PDel");
    ASSERT_EQ(s.fake.dialogs.shown.size(), 2u);
    EXPECT_NE(s.fake.dialogs.shown[1].text.find("削除できませんでした"), std::string::npos);
    EXPECT_TRUE(Exists("a.b.lgd"));
}

// The box starts checked whenever any name is stored, even one without a file. On choosing, a
// checked box stores the chosen name, and an unchecked one stores an empty name, clearing hanako
// in the third case.
TEST(PSelectChoose, StoresTheStartChoiceAndLoads) {
    struct Case {
        const char* stored;
        bool checkOnOpen;
        bool check;
        const char* storedAfter;
    } cases[] = {
        {"", false, false, ""},
        {"", false, true, "taro"},
        {"hanako", true, false, ""},    // clears a choice that named another user
        {"ghost", true, true, "taro"},  // checked even though ghost has no file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.check ? " checked" : " unchecked"));
        Selection s;
        WriteUser("taro", 0);
        WriteUser("hanako", 0);
        s.fake.settings.SaveSetting("Ledgo3", "Start", "UserName", c.stored);
        s.Open();
        EXPECT_EQ(s.Kidou()->isChecked(), c.checkOnOpen);
        s.Kidou()->setChecked(c.check);
        s.Select("taro");
        s.Press("PSentaku");
        EXPECT_EQ(s.loaded, std::vector<std::string>{"taro"});
        EXPECT_EQ(s.StartUser(), c.storedAfter);
        // A successful load closes the window as accepted.
        EXPECT_EQ(s.window->result(), QDialog::Accepted);
    }
}

TEST(PSelectChoose, NothingHappensWithoutAUsableSelection) {
    Selection s;
    s.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    WriteUser("taro", 0);
    shelltest::WriteBytes("a.b.lgd", "");
    s.fake.settings.SaveSetting("Ledgo3", "Start", "UserName", "taro");
    s.Open();
    s.window->show();
    // With nothing selected, 選択 neither loads nor closes and shows no box; the single box counted
    // below comes from the next press.
    s.Press("PSentaku");  // nothing selected
    EXPECT_TRUE(s.loaded.empty());
    EXPECT_TRUE(s.window->isVisible());

    // a has no a.lgd, so choosing it shows one box, loads nothing, keeps the window open and
    // leaves the stored start-up user as taro.
    s.Select("a");  // its file is a.b.lgd, not a.lgd
    s.Press("PSentaku");
    EXPECT_TRUE(s.loaded.empty());
    EXPECT_TRUE(s.window->isVisible());
    ASSERT_EQ(s.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(s.StartUser(), "taro");

    // ｷｬﾝｾﾙ hides the window as rejected, without loading or touching the start-up setting.
    s.Press("PCancel");
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_EQ(s.window->result(), QDialog::Rejected);
    EXPECT_TRUE(s.loaded.empty());
    EXPECT_EQ(s.StartUser(), "taro");
}

TEST(PSelectChoose, DoubleClickChooses) {
    Selection s;
    WriteUser("taro", 0);
    s.Open();
    s.window->show();
    auto* list = Child<QListWidget>(*s.window, "PList");
    // Mouse events go to the viewport, so the point is the centre of the first row in viewport
    // coordinates; taro is the only row.
    const QPoint at = list->visualItemRect(list->item(0)).center();
    // The single click comes before the double click, as in a real double click, so taro is
    // current when the double click arrives.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(s.loaded, std::vector<std::string>{"taro"});
}
