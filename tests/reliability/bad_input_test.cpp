// Bad input through the program's own doors: the new-user box of PSelect, the
// store editor MiseAdd, the data entry window, the user data file and the old
// version's files. Each table row says what goes in, where, what the person
// sees (a message, beeps or nothing) and what is on disk afterwards. Whatever
// was accepted is saved through the main window and read back: it must come
// back as the window showed it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "entry/nyuuryoku.h"
#include "master/entry_list.h"
#include "reliability/ledger_snapshot.h"
#include "shell/shell_helpers.h"
#include "shell/users.h"
#include "storage/cp932.h"
#include "storage/user_file.h"
#include "ui/look.h"

namespace {

using shelltest::Child;
using shelltest::Harness;
using shelltest::ReadBytes;
using shelltest::WriteBytes;

// Messages the tables expect, written once.
const std::string kNameBadCharacters =
    "ユーザ名に使えない文字が含まれています。\r\n/ \\ * ? \" . と制御文字はユーザ名に使えません。";
const std::string kNameEmpty = "ユーザ名を入力して下さい。";
const std::string kNameTooLong = "ユーザ名が長すぎます。";
const std::string kRow1Rejected = "1行目で書き込みエラーが発生しました。";
const std::string kRow1TooLarge = "1行目で書き込みエラーが発生しました。（数値が大きすぎます）";
const std::string kRow1NoTime = "1行目で書き込みエラーが発生しました。（時刻が読めません。10:00 のように入力して下さい）";
const std::string kRow1NoCount = "1行目で書き込みエラーが発生しました。（回転数・大当りは0以上の整数で入力して下さい）";
const std::string kRow1PasteRefused =
    "1行目に保存できない文字（\" や制御文字、ファイルに書けない文字）があるため、貼り付けを中止しました。";
const std::string kImportDone = "インポートが終了しました。";
const std::string kImportDamaged =
    "Data.Dat ファイルが壊れているため、太郎のデータをインポート出来ませんでした。\r\nインポートを中止します。";

std::vector<std::string> Texts(const fakes::FakeDialogs& dialogs) {
    std::vector<std::string> texts;
    for (const fakes::ShownBox& box : dialogs.shown) texts.push_back(box.text);
    return texts;
}

std::vector<std::string> FilesHere() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(".")) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Cp932(const std::string& utf8) {
    std::string bytes;
    EXPECT_TRUE(storage::Utf8ToCp932(utf8, bytes)) << utf8;
    return bytes;
}

// One key per character, as a keyboard or an input method delivers them
// (QTest::keyClicks would cut every character to Latin-1).
void TypeKeys(QWidget* w, const QString& text) {
    for (const char32_t cp : text.toUcs4()) {
        if (cp < 0x80) {
            QTest::keyClick(w, char(cp));
        } else {
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&cp, 1), Qt::NoModifier);
        }
    }
}

using reliability::Ledger;
using reliability::Of;

Ledger Reload(const std::string& fileName) {
    AppObjects fresh;
    storage::LoadUser(fresh, fileName);
    return Of(fresh);
}

// ---- User names: PSelect, 新規 ---------------------------------------------------

TEST(BadInput, UserNamesTypedIntoTheNewUserBox) {
    const std::string twoHundred(200, 'a');
    std::string twoHundredKanji;
    for (int i = 0; i < 200; ++i) twoHundredKanji += "字";
    struct Row {
        const char* what;
        std::string typed;    // into the input box of 新規
        std::string message;  // the box shown, "" for none
        std::string created;  // the user that appears in the list and as a file, "" for none
    } const rows[] = {
        {"slash", "a/b", kNameBadCharacters, ""},
        {"two dots", "..", kNameBadCharacters, ""},
        {"backslash", "a\\b", kNameBadCharacters, ""},
        {"yen sign: the file's backslash", "a¥b", kNameBadCharacters, ""},
        {"star", "a*", kNameBadCharacters, ""},
        {"question mark", "a?", kNameBadCharacters, ""},
        {"double quote", "say\"hi\"", kNameBadCharacters, ""},
        {"control character", "a\x01z", kNameBadCharacters, ""},
        {"blanks around", "  hanako　", "", "hanako"},
        {"200 characters", twoHundred, "", twoHundred},
        {"201 characters", twoHundred + "a", kNameTooLong, ""},
        {"200 kanji (600 bytes)", twoHundredKanji, kNameTooLong, ""},
        {"only blanks", " 　 ", kNameEmpty, ""},
        {"emoji", "ab😀", "ユーザ名に使えない文字「😀」が含まれています。", ""},
        {"wave dash: created as the tilde", "10時〜", "", "10時～"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fakes::TempWorkDir dir;
        fakes::FakeServices fake;
        fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
        AppObjects app;
        PSelect window(app, fake.services, [](const std::string&) { return true; });
        fake.dialogs.SetNextInput(row.typed);
        Child<QPushButton>(window, "PNew")->click();

        EXPECT_EQ(Texts(fake.dialogs),
                  row.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.message});
        std::vector<std::string> listed;
        auto* list = Child<QListWidget>(window, "PList");
        for (int i = 0; i < list->count(); ++i) listed.push_back(ui::S(list->item(i)->text()));
        const std::vector<std::string> none;
        EXPECT_EQ(listed, row.created.empty() ? none : std::vector<std::string>{row.created});
        EXPECT_EQ(FilesHere(), row.created.empty() ? none : std::vector<std::string>{row.created + ".lgd"});
        if (!row.created.empty()) {
            EXPECT_EQ(ReadBytes(row.created + ".lgd"), storage::NewUserText());
        }
    }
}

// ---- Store names and Ids: MiseAdd -------------------------------------------------

TEST(BadInput, StoreIdsAndNamesTypedIntoMiseAdd) {
    enum class How { Keys, Paste };  // key by key, or the whole text at once (paste, input method)
    struct Row {
        const char* what;
        const char* idKeys;  // typed into the Id box (it takes three characters)
        std::string name;    // put into the name box
        How how;
        std::string message;  // the box shown by 追加, "" for none
        std::string line;     // the line 追加 adds to the list, "" for none
        std::string nameBox;  // what the name box shows afterwards (empty once a line is added)
    } const rows[] = {
        {"Id 0: 追加 ignores it (no message, as the editor always did)", "0", "零", How::Paste, "", "", "零"},
        {"Id -1: ignored without a message", "-1", "負", How::Paste, "", "", "負"},
        {"Id 1000: the fourth key does nothing", "1000", "千", How::Paste, "", "100,千", ""},
        {"Id 2.5: halves go to the even neighbour", "2.5", "二", How::Paste, "", "002,二", ""},
        {"Id abc: ignored without a message", "abc", "英", How::Paste, "", "", "英"},
        {"Id &H10: the box keeps &H1, ignored without a message", "&H10", "十六", How::Paste, "", "", "十六"},
        {"name of 17 CP932 bytes typed: the 17th does not go in", "11", "あいうえおかきくa", How::Keys, "",
         "011,あいうえおかきく", ""},
        {"name with a comma: ignored without a message", "12", "A,B", How::Paste, "", "", "A,B"},
        {"name with a double quote", "13", "say\"hi\"", How::Paste, "店名に保存できない文字「\"」が含まれています。",
         "", "say\"hi\""},
        {"name with an emoji", "14", "ab😀", How::Paste, "店名に保存できない文字「😀」が含まれています。", "", "ab😀"},
        {"name with a wave dash: kept and shown as the tilde", "15", "駅前〜本店", How::Paste, "", "015,駅前～本店",
         ""},
        {"name with a tab", "16", "a\tb", How::Paste, "店名にタブや改行などの制御文字は使えません。", "", "a\tb"},
    };

    Harness h;
    h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    shelltest::WriteUser("taro", 0);
    h.SetStartUser("taro");
    std::vector<std::string> expectedLines;
    h.during = [&](QDialog& dialog) {
        ASSERT_EQ(dialog.objectName(), "MiseAdd");
        dialog.show();
        auto* id = Child<QLineEdit>(dialog, "DId");
        auto* name = Child<QLineEdit>(dialog, "DName");
        auto* list = Child<QListWidget>(dialog, "SList");
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            h.fake.dialogs.shown.clear();
            id->clear();
            name->clear();
            TypeKeys(id, QString::fromUtf8(row.idKeys));
            if (row.how == How::Keys) {
                TypeKeys(name, ui::Q(row.name));
            } else {
                name->insert(ui::Q(row.name));  // a paste: all or nothing, as the box allows
            }
            QTest::mouseClick(Child<QPushButton>(dialog, "DAdd"), Qt::LeftButton);

            EXPECT_EQ(Texts(h.fake.dialogs),
                      row.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.message});
            if (!row.line.empty()) expectedLines.push_back(row.line);
            std::sort(expectedLines.begin(), expectedLines.end());
            std::vector<std::string> lines;
            for (int i = 0; i < list->count(); ++i) lines.push_back(ui::S(list->item(i)->text()));
            EXPECT_EQ(lines, expectedLines);
            EXPECT_EQ(ui::S(name->text()), row.nameBox);
        }
        QTest::mouseClick(Child<QPushButton>(dialog, "OK"), Qt::LeftButton);
    };
    h.Start();
    h.Click("MMiseAdd");
    ASSERT_TRUE(h.app.Settings.Corrected);
    h.Trigger("FSave");
    ASSERT_FALSE(h.app.Settings.Corrected);

    // On disk: exactly the listed lines, and they read back as the memory holds them.
    std::vector<std::string> saved;
    for (const MasterRecord& r : Reload("taro.lgd").stores) saved.push_back(master::LineText(r.DId, r.DName));
    EXPECT_EQ(saved, expectedLines);
    EXPECT_EQ(Reload("taro.lgd"), Of(h.app));
}

// ---- Grid cells: Nyuuryoku ----------------------------------------------------------

TEST(BadInput, CellsTypedAndPastedIntoTheEntryGrid) {
    enum class How { Keys, Box, Paste };  // keys on the grid, a paste into the input box, 編集 > 張り付け
    const PlayRecord kStart{1999, 7, 20, 1000, 500, 0, 0, "元"};
    auto with = [&kStart](auto change) {
        PlayRecord p = kStart;
        change(p);
        return p;
    };
    struct Row {
        const char* what;
        int col;  // the cell clicked in row 1 (0 year, 4 investment, 7 store Id, 11 comment)
        How how;
        std::string input;  // keys ("\t" is the Tab key), box text or clipboard text
        std::string seen;   // the box shown while entering, "" for none
        int beeps;          // refused keys
        int shownCol;       // the cell of row 1 looked at afterwards ...
        std::string shown;  // ... and what it shows
        std::string atOk;   // the box OK shows, "" when OK stores and closes
        PlayRecord onDisk;  // the one play of the file afterwards
    } const rows[] = {
        {"year 99999 typed: the fifth key beeps", 0, How::Keys, "99999", "", 1, 0, "9999", kRow1Rejected, kStart},
        {"year 99999 pasted", 0, How::Paste, "99999", "", 0, 0, "99999", kRow1Rejected, kStart},
        {"investment 99999999999", 4, How::Keys, "99999999999", "", 0, 4, "99999999999", kRow1TooLarge, kStart},
        {"investment 1e400", 4, How::Keys, "1e400", "", 0, 4, "1e400", kRow1TooLarge, kStart},
        {"1e400 in both amounts: no balance", 4, How::Keys, "1e400\t1e400", "", 0, 6, "", kRow1TooLarge, kStart},
        {"comment pasted with a TAB: the part after it lands in 開始, which OK refuses", 11, How::Paste,
         "大当たり\t連チャン", "", 0, 12, "連チャン", kRow1NoTime, kStart},
        {"a kind's name pasted with a TAB: the part after it lands in 回転数, which OK refuses", 16, How::Paste,
         "大当たり\t連チャン", "", 0, 16, "大当たり", kRow1NoCount, kStart},
        {"jackpots pasted with a TAB: the part after it lands in the computed 回転率 and goes with the next figures",
         18, How::Paste, "3\t連チャン", "", 0, 18, "3", "", with([](PlayRecord& p) { p.DJackpots = 3; })},
        {"comment pasted with a LF: two rows, the dateless second one is not stored", 11, How::Paste,
         "大当たり\n連チャン", "", 0, 11, "大当たり", "", with([](PlayRecord& p) { p.DComment = "大当たり"; })},
        {"comment with a line break quoted by a spreadsheet", 11, How::Paste, "\"大当たり\r\n連チャン\"",
         kRow1PasteRefused, 0, 11, "元", "", kStart},
        {"comment with a TAB pasted into the input box", 11, How::Box, "元\t気", "", 1, 11, "元", "", kStart},
        {"double quote typed into a comment", 11, How::Keys, "\"", "", 1, 11, "元", "", kStart},
        {"emoji typed into a comment", 11, How::Keys, "😀", "", 1, 11, "元", "", kStart},
        {"emoji pasted into the input box", 11, How::Box, "元😀", "", 1, 11, "元", "", kStart},
        {"wave dash: shown and stored as the tilde", 11, How::Box, "10時〜12時", "", 0, 11, "10時～12時", "",
         with([](PlayRecord& p) { p.DComment = "10時～12時"; })},
        {"Ids 2.5 and &H10 pasted", 7, How::Paste, "2.5\t\t&H10", "", 0, 7, "2.5", "", with([](PlayRecord& p) {
             p.DSId = 2;
             p.DMId = 16;
         })},
        {"Ids abc and -1 pasted", 7, How::Paste, "abc\t\t-1", "", 0, 9, "-1", "", with([](PlayRecord& p) {
             p.DSId = 0;
             p.DMId = -1;
         })},
        {"store Id 40000 pasted", 7, How::Paste, "40000", "", 0, 7, "40000", kRow1TooLarge, kStart},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
        AppObjects start;
        start.Settings.Sound = true;
        start.Plays.Replace({kStart});
        ASSERT_TRUE(storage::SaveLedger(start, "taro.lgd", "taro.Bak").ok);
        const std::string before = ReadBytes("taro.lgd");
        h.SetStartUser("taro");

        std::vector<std::string> seen, atOk;
        int beeps = -1;
        std::string shown;
        bool stored = false;
        h.during = [&](QDialog& dialog) {
            ASSERT_EQ(dialog.objectName(), "Nyuuryoku");
            dialog.show();
            auto* grid = Child<QTableView>(dialog, "IGrid");
            const QModelIndex cell = grid->model()->index(0, row.col);
            grid->scrollTo(cell);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            ASSERT_EQ(grid->currentIndex(), cell);

            h.fake.sound.played.clear();
            h.fake.dialogs.shown.clear();
            switch (row.how) {
                case How::Keys:
                    TypeKeys(grid, ui::Q(row.input));
                    break;
                case How::Box: {
                    auto* box = Child<QLineEdit>(dialog, "IText");
                    box->selectAll();
                    box->insert(ui::Q(row.input));
                    break;
                }
                case How::Paste:
                    h.fake.clipboard.text = row.input;
                    Child<QAction>(dialog, "EPaste")->trigger();
                    break;
            }
            seen = Texts(h.fake.dialogs);
            beeps = int(std::count(h.fake.sound.played.begin(), h.fake.sound.played.end(), 3));
            shown = ui::S(grid->model()->data(grid->model()->index(0, row.shownCol)).toString());

            h.fake.dialogs.shown.clear();
            QTest::mouseClick(Child<QPushButton>(dialog, "ISave"), Qt::LeftButton);
            atOk = Texts(h.fake.dialogs);
            stored = dialog.result() == QDialog::Accepted;
            if (!stored) QTest::mouseClick(Child<QPushButton>(dialog, "ICancel"), Qt::LeftButton);
        };
        h.Start();
        h.Click("MInput");
        ASSERT_EQ(h.opened, std::vector<std::string>{"Nyuuryoku"});

        const std::vector<std::string> none;
        EXPECT_EQ(seen, row.seen.empty() ? none : std::vector<std::string>{row.seen});
        EXPECT_EQ(beeps, row.beeps);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(atOk, row.atOk.empty() ? none : std::vector<std::string>{row.atOk});
        EXPECT_EQ(stored, row.atOk.empty());

        if (stored) h.Trigger("FSave");
        EXPECT_FALSE(h.app.Settings.Corrected);
        if (!stored) {
            EXPECT_EQ(ReadBytes("taro.lgd"), before);
        }
        const Ledger back = Reload("taro.lgd");
        EXPECT_EQ(back, Of(h.app));
        EXPECT_EQ(back.plays, std::vector<PlayRecord>{row.onDisk});
    }
}

// ---- The user data file: LoadUser at start-up ----------------------------------------

std::string Head(const std::string& stores = "") {
    return "<States>\r\n\"Sound\",1\r\n\"WakeKin\",0\r\n\r\n<StoreData>\r\n" + stores +
           "\r\n<MachineData>\r\n\r\n<Data>\r\n";
}

std::string ManyPlays(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "2000,1,1," + std::to_string(i) + ",0,0,0,\"\"\r\n";
    return text;
}

// The files in the folder that hold the original of a damaged or foreign ledger.
std::vector<std::string> KeptOriginals() {
    std::vector<std::string> kept;
    for (const std::string& f : FilesHere()) {
        if (f.rfind("taro.lgd.", 0) == 0 && f.size() > 8 && f.substr(f.size() - 8) == ".damaged") kept.push_back(f);
    }
    return kept;
}

enum class Outcome { kLoaded, kWarned, kRefused };

const char* Name(Outcome o) { return o == Outcome::kLoaded ? "loaded" : o == Outcome::kWarned ? "warned" : "refused"; }

// Every damaged, foreign or hostile ledger as a small fixture: what the
// player is told at start-up (one box; the fragments it must hold), what is
// in memory, and what a save keeps. A damaged or foreign file is kept as it
// was beside the ledger before the first save, and never touched again; a
// refused one is not loaded and not written.
TEST(BadInput, DamagedUserFilesLoadWhatTheyCanAndSayWhatTheyCannot) {
    const std::string garbage = [] {
        std::string g;
        uint32_t x = 12345;
        for (int i = 0; i < 4096; ++i) {
            x = x * 1103515245u + 12345u;
            g += char(x >> 24);
        }
        return g;
    }();
    // Lines 1-9 are Head() with no stores; the plays start on line 10.
    const std::string good = "1999,7,20,1000,500,1,0,\"一\"\r\n1999,7,21,2000,0,1,0,\"二\"\r\n";
    const std::string kBad = "\xEF\xBF\xBD";  // what a byte that starts no CP932 character reads as
    const std::string kKeep = "元のファイルは、次に保存する前に「taro.lgd.";
    const std::string kLost = "このまま保存すると、読み込めなかった部分はファイルから消えます。";
    const std::string utf8Ledger = "<States>\r\n\"Sound\",0\r\n\"WakeKin\",500\r\n\r\n<StoreData>\r\n1,\"駅前ホール\"\r\n\r\n"
                                   "<MachineData>\r\n\r\n<Data>\r\n1999,7,20,1000,1300,1,0,\"海\"\r\n\r\n";
    struct Row {
        const char* what;
        std::string bytes;                   // the file "taro.lgd" ...
        std::function<void()> make;          // ... or what stands at that name instead
        Outcome outcome;
        std::vector<std::string> fragments;  // in the one box shown
        std::string record;                  // the record line of the main window
        std::vector<std::string> stores;     // the store names loaded
        std::string lastComment;             // the last play's comment in memory ...
        std::string savedComment;            // ... and after saving and reading back
    } const rows[] = {
        {"empty file", "", {}, Outcome::kLoaded, {}, "0戦 (0勝 0敗 0分)", {}, "", ""},
        {"40,000 plays", Cp932(Head() + ManyPlays(40000)), {}, Outcome::kLoaded, {}, "40000戦 (0勝 39999敗 1分)", {},
         "", ""},
        {"a new user's file, LF line ends, blank lines among the plays, an unknown settings key",
         Cp932("<States>\n\"Sound\",1\n\"Theme\",3\n\"WakeKin\",0\n<StoreData>\n\n<MachineData>\n\n<Data>\n\n" + good +
               "\n\n"),
         {}, Outcome::kLoaded, {}, "2戦 (0勝 2敗 0分)", {}, "二", "二"},
        {"a section a later version adds between the machines and the plays",
         Cp932("<States>\r\n\"Sound\",1\r\n\"WakeKin\",0\r\n\r\n<StoreData>\r\n\r\n<MachineData>\r\n\r\n"
               "<FutureData>\r\n1,\"甘デジ\",1.5\r\n\r\n<Data>\r\n" + good + "\r\n"),
         {}, Outcome::kLoaded, {}, "2戦 (0勝 2敗 0分)", {}, "二", "二"},
        {"the kinds and a play's times as this program writes them",
         Cp932("<States>\r\n\"Sound\",1\r\n\"WakeKin\",0\r\n\r\n<StoreData>\r\n\r\n<MachineData>\r\n\r\n"
               "<KindData>\r\n1,\"甘デジ\",100,0,100\r\n\r\n<PlayDetails>\r\n2,1999,7,21,2000,0,1320,90,210,1\r\n\r\n"
               "<Data>\r\n" + good + "\r\n"),
         {}, Outcome::kLoaded, {}, "2戦 (0勝 2敗 0分)", {}, "二", "二"},
        {"cut off in the middle of a quoted comment", Cp932(Head() + good + "1999,7,22,100,0,0,0,\"途中で"), {},
         Outcome::kWarned, {"12 行目から", "引用符（\"）が閉じられていません", "読み込めた成績は 2 件", kLost, kKeep},
         "2戦 (0勝 2敗 0分)", {}, "二", "二"},
        {"a comment's closing quote missing: the next play is swallowed",
         Cp932(Head() + "1999,7,20,1000,500,1,0,\"一\r\n1999,7,21,2000,0,1,0,\"二\"\r\n1999,7,22,3000,0,1,0,\"三\"\r\n"),
         {}, Outcome::kWarned, {"10 行目から", "引用符（\"）が閉じられていません"}, "2戦 (0勝 2敗 0分)", {}, "三", "三"},
        {"a machine name's closing quote missing",
         Cp932("<States>\r\n\"Sound\",1\r\n\"WakeKin\",0\r\n\r\n<StoreData>\r\n\r\n<MachineData>\r\n1,\"海物語\r\n"
               "2,\"北斗\"\r\n\r\n<Data>\r\n" + good),
         {}, Outcome::kWarned, {"8 行目から", "引用符（\"）が閉じられていません", "8 行目: 1,\"海物語"},
         "2戦 (0勝 2敗 0分)", {}, "二", "二"},
        {"the plays' header in quotes", Cp932(Head().substr(0, Head().size() - 8) + "\"<Data>\"\r\n" + good), {},
         Outcome::kWarned, {"9 行目から", "見出し（<Data> など）が引用符で囲まれています", "読み込めた成績は 0 件"},
         "0戦 (0勝 0敗 0分)", {}, "", ""},
        {"a stray comma line among the plays: the next play's fields shift",
         Cp932(Head() + good.substr(0, good.find('\n') + 1) + ",\r\n" + good.substr(good.find('\n') + 1)), {},
         Outcome::kWarned, {"11 行目から", "11 行目: ,", "成績の行が 3 行あるのに、読み込めた成績は 2 件です。"},
         "2戦 (1勝 1敗 0分)", {}, "1", "1"},
        {"text in a number field", Cp932(Head() + good + "1999,7,2O,100,0,0,0,\"\"\r\n"), {}, Outcome::kWarned,
         {"12 行目から", "「日」の欄の「2O」が数値として読めません", "12 行目: 1999,7,2O"}, "2戦 (0勝 2敗 0分)", {}, "二",
         "二"},
        {"a play with store Id 40000", Cp932(Head() + good + "1999,7,22,100,0,40000,0,\"\"\r\n1999,7,23,100,0,1,0,\"\"\r\n"),
         {}, Outcome::kWarned, {"12 行目から", "成績の行が 4 行あるのに、読み込めた成績は 2 件です。"},
         "2戦 (0勝 2敗 0分)", {}, "二", "二"},
        {"a store with Id 40000", Cp932(Head("1,\"一号店\"\r\n40000,\"四万\"\r\n2,\"二号店\"\r\n") + good), {},
         Outcome::kWarned, {"7 行目から", "7 行目: 40000,\"四万\""}, "2戦 (0勝 2敗 0分)", {"一号店"}, "二", "二"},
        {"a row with 12 fields: the last four would be lost",
         Cp932(Head() + "1999,7,20,1000,500,1,0,\"一\",9,9,9,9\r\n1999,7,21,2000,0,1,0,\"二\"\r\n"), {},
         Outcome::kWarned, {"10 行目から"}, "2戦 (0勝 2敗 0分)", {}, "二", "二"},
        {"bytes that are no CP932 character",
         Cp932(Head("1,\"店\"\r\n") + "1999,7,20,1000,500,1,0,\"一\"\r\n") + "1999,7,21,2000,0,1,0,\"\xEB\x40z\"\r\n", {},
         Outcome::kWarned, {"12 行目から"}, "2戦 (0勝 2敗 0分)", {"店"}, kBad + "@z", "?@z"},
        {"binary garbage", garbage, {}, Outcome::kWarned, {"1 行目から", "読み込めた成績は 0 件"}, "0戦 (0勝 0敗 0分)",
         {}, "", ""},
        {"re-saved as UTF-8 by a text editor", utf8Ledger, {}, Outcome::kWarned,
         {"UTF-8 で書かれていました", kKeep}, "1戦 (0勝 0敗 1分)", {"駅前ホール"}, "海", "海"},
        {"a UTF-8 byte-order mark before the settings", "\xEF\xBB\xBF" + utf8Ledger, {}, Outcome::kWarned,
         {"UTF-8 で書かれていました", kKeep}, "1戦 (0勝 0敗 1分)", {"駅前ホール"}, "海", "海"},
        {"a FIFO", "", [] { ASSERT_EQ(::mkfifo("taro.lgd", 0644), 0); }, Outcome::kRefused,
         {"「taro.lgd」は通常のファイルではありません（名前付きパイプです）。"}, "", {}, "", ""},
        {"a folder", "", [] { std::filesystem::create_directory("taro.lgd"); }, Outcome::kRefused,
         {"「taro.lgd」は通常のファイルではありません（フォルダです）。"}, "", {}, "", ""},
        {"a device", "", [] { std::filesystem::create_symlink("/dev/zero", "taro.lgd"); }, Outcome::kRefused,
         {"「taro.lgd」は通常のファイルではありません（デバイスです）。"}, "", {}, "", ""},
        {"a link loop", "",
         [] {
             std::filesystem::create_symlink("taro2.lgd", "taro.lgd");
             std::filesystem::create_symlink("taro.lgd", "taro2.lgd");
         },
         Outcome::kRefused, {"「taro.lgd」は通常のファイルではありません（リンクが循環しています）。"}, "", {}, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
        if (row.make) {
            row.make();
        } else {
            WriteBytes("taro.lgd", row.bytes);
        }
        h.SetStartUser("taro");
        h.Start();

        const std::vector<std::string> texts = Texts(h.fake.dialogs);
        std::printf("[ outcome  ] %-80s %s%s\n", row.what, Name(row.outcome),
                    texts.empty() ? "" : (": " + texts.front()).c_str());
        if (row.outcome == Outcome::kLoaded) {
            EXPECT_EQ(texts, std::vector<std::string>{});
        } else {
            ASSERT_EQ(texts.size(), 1u);
            for (const std::string& f : row.fragments) EXPECT_NE(texts[0].find(f), std::string::npos) << f;
        }
        if (row.outcome == Outcome::kRefused) {
            // Never an empty ledger that a save would write over the file.
            EXPECT_EQ(h.app.Settings.UserName, "");
            EXPECT_EQ(h.opened, std::vector<std::string>{"PSelect"});
            EXPECT_FALSE(std::filesystem::exists("taro.Bak"));
            continue;
        }
        EXPECT_EQ(h.app.Settings.UserName, "taro");
        EXPECT_EQ(ui::S(shelltest::Text(*h.form, "Seiseki")), row.record);
        std::vector<std::string> stores;
        for (const MasterRecord& r : h.app.StoreList.Records()) stores.push_back(r.DName);
        EXPECT_EQ(stores, row.stores);
        const auto& plays = h.app.Plays.Records();
        EXPECT_EQ(plays.empty() ? "" : plays.back().DComment, row.lastComment);
        if (row.bytes.find("\"WakeKin\",500") != std::string::npos) {
            EXPECT_EQ(h.app.Settings.WakeKin, 500);
        }

        // Saved through the main window (MiseAdd's OK marks the data modified):
        // the old file goes to the backup and the new one holds what was shown.
        h.during = [](QDialog& dialog) { Child<QPushButton>(dialog, "OK")->click(); };
        h.Click("MMiseAdd");
        h.Trigger("FSave");
        ASSERT_FALSE(h.app.Settings.Corrected);
        EXPECT_EQ(ReadBytes("taro.Bak"), row.bytes);
        const std::vector<std::string> kept = KeptOriginals();
        if (row.outcome == Outcome::kWarned) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(ReadBytes(kept[0]), row.bytes);
            EXPECT_NE(texts[0].find("「" + kept[0] + "」"), std::string::npos) << "the message names the kept file";
        } else {
            EXPECT_EQ(kept, std::vector<std::string>{});
        }
        // What was shown, as the file can hold it.
        Ledger expected = Of(h.app);
        for (PlayRecord& p : expected.plays) p.DComment = storage::FileSafeText(p.DComment);
        for (MasterRecord& r : expected.stores) r.DName = storage::FileSafeText(r.DName);
        for (MasterRecord& r : expected.machines) r.DName = storage::FileSafeText(r.DName);
        AppObjects fresh;
        EXPECT_TRUE(storage::LoadUser(fresh, "taro.lgd")) << "a saved file reads whole";
        const Ledger back = Of(fresh);
        EXPECT_EQ(back, expected);
        EXPECT_EQ(back.plays.empty() ? "" : back.plays.back().DComment, row.savedComment);
        h.Click("MMiseAdd");
        h.Trigger("FSave");
        EXPECT_EQ(Reload("taro.lgd"), back);  // a second save changes nothing more
        EXPECT_EQ(KeptOriginals(), kept) << "later saves leave the kept original alone";
        for (const std::string& k : kept) EXPECT_EQ(ReadBytes(k), row.bytes);
        EXPECT_EQ(ReadBytes("taro.Bak"), ReadBytes("taro.lgd"));
    }
}

// ---- The old version's files: ImportVer2Data from the main window ----------------------------

TEST(BadInput, DamagedOldVersionFilesImportAllOrNothingPerUser) {
    const std::string names = "1,\"太郎\"\r\n2,\"\"\r\n3,\"\"\r\n4,\"\"\r\n5,\"\"\r\n";
    struct Row {
        const char* what;
        std::string dataDat;
        std::string message;   // shown after the two questions
        std::string taroFile;  // "太郎.lgd" afterwards, "" when there is none
    } const rows[] = {
        {"user number 9: ignored like any number without a name",
         "1,1999,7,20,5000,12000\r\n9,1999,7,21,1000,0\r\n1,1999,7,22,300,0\r\n", kImportDone,
         storage::NewUserText().substr(0, storage::NewUserText().size() - 2) +
             "1999,7,20,5000,12000,0,0,\"\"\r\n1999,7,22,300,0,0,0,\"\"\r\n\r\n"},
        {"text in a number field", "1,1999,7,20,5000,12000\r\n1,1999,7,2O,300,0\r\n", kImportDamaged, ""},
        {"cut off in the middle of a record", "1,1999,7,20,5000,12000\r\n1,1999,7", kImportDamaged, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
        std::filesystem::create_directory("old");
        WriteBytes("old/Name.Dat", Cp932(names));
        WriteBytes("old/Data.Dat", row.dataDat);
        h.Start();  // no user: PSelect opens and is cancelled
        h.fake.dialogs.shown.clear();
        h.fake.dialogs.SetNextAnswer(ui::Answer::OK);
        h.fake.dialogs.SetNextInput(h.dir.path() + "/old");
        h.Trigger("FImport");

        const std::vector<std::string> messages = Texts(h.fake.dialogs);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1], row.message);
        // Nothing half-written: the user's file is whole or absent, and no temporary file is left.
        std::vector<std::string> expectedFiles = {"old"};
        if (!row.taroFile.empty()) expectedFiles.push_back("太郎.lgd");
        std::sort(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(FilesHere(), expectedFiles);
        if (!row.taroFile.empty()) {
            EXPECT_EQ(ReadBytes("太郎.lgd"), Cp932(row.taroFile));
        }
    }
}

}  // namespace
