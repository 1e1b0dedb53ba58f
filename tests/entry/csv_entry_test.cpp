// CSV files from the entry window: the round trip through a file, appending
// after the last filled row, the preview's answer, refused files, and the
// menu items and preview window on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "entry/csv_preview.h"
#include "entry/entry_grid.h"
#include "entry/nyuuryoku.h"
#include "storage/file_io.h"
#include "support/fakes.h"

namespace {

// Builds a play from the eight leading fields in their declared order; the detail fields keep
// their defaults.
PlayRecord Play(int16_t y, int16_t m, int16_t d, int32_t in, int32_t out, int16_t s, int16_t k, std::string c) {
    return PlayRecord{y, m, d, in, out, s, k, std::move(c)};
}

// ASSERT_TRUE inside a void helper ends only this helper, so a failed write shows up as a failure
// but the calling test runs on. The bytes are appended, so each path is written once per test.
void WriteText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(storage::AppendFileBytes(path, text));
}

// Every test starts from the same four plays: one with times, kind, spins and jackpots; one with
// only minutes played and a store Id whose name holds a comma; one with an unknown store and empty
// comment; and one with the largest int32 investment and unknown store 99.
class CsvEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.Settings.UserName = "taro";
        app.StoreList.Append({5, "駅前店"});
        app.StoreList.Append({17, "新台入替,毎日"});
        app.MachineList.Append({3, "海物語"});
        app.KindList.Replace(UsualKinds());
        PlayRecord timed = Play(2024, 1, 2, 10000, 25000, 5, 3, "確変, 3回");
        timed.DStart = 600;
        timed.DEnd = 1080;
        timed.DMinutes = 480;
        timed.DKId = 1;
        timed.DSpins = 1000;
        timed.DJackpots = 5;
        app.MachineSpecs.Set({3, 20000, 1000, 0});  // 1,000 spins bring the 5 jackpots due: no luck
        // The leading space in the comment must survive the file, which the export keeps by
        // quoting the field.
        PlayRecord hours = Play(2024, 1, 2, 5000, 0, 17, 0, " 先頭に空白");
        hours.DMinutes = 330;
        hours.DKId = 3;
        hours.DSpins = 600;
        app.Plays.Replace({timed, hours, Play(2024, 2, 29, 3000, 3000, 0, 3, ""),
                           Play(2050, 12, 31, 2147483647, -5, 99, 3, "最後～")});
    }
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects app;
};

// Exporting goes through the fake file dialog: the path set beforehand is taken as the answer, and
// the dialog's request (folder, suggested name and suffix) is recorded in fx.files.saves.
TEST_F(CsvEntryTest, ExportThenImportIntoAnEmptyLedgerGivesTheSamePlays) {
    {
        entry::EntryGrid grid(app, fx.services);
        grid.Form_Load();
        fx.files.SetNextPath(dir.path() + "/out.csv");
        grid.FCsvExport_Click();
        ASSERT_EQ(fx.files.saves.size(), 1u);
        EXPECT_EQ(fx.files.saves[0].folder, dir.path());
        EXPECT_EQ(fx.files.saves[0].suggestedName, "taro_20261212.csv");
        EXPECT_EQ(fx.files.saves[0].suffix, "csv");
    }
    std::string bytes;
    ASSERT_TRUE(storage::ReadFileBytes(dir.path() + "/out.csv", bytes));
    // The export starts with the UTF-8 byte order mark.
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // Traced for the first play: 25000 less 10000 gives 15000, 1000 spins on 10000 yen gives 100.0
    // per 1000 yen, and 5 jackpots where 5 were due leaves 仕事量 equal to 収支 and 運 at 0. The second
    // play: the store name is quoted for its comma, machine 0 shows (不明), 330 minutes shows 5:30,
    // and 600 spins on 5000 yen gives 120.0.
    EXPECT_NE(bytes.find("年,月,日,曜,投資,回収,収支,店ID,店名,台ID,台名,コメント,開始,終了,稼働,種別ID,種別,"
                         "回転数,大当り,回転率,仕事量,運\r\n"
                         "2024,1,2,火,10000,25000,15000,5,駅前店,3,海物語,\"確変, 3回\",10:00,18:00,8:00,1,4円パチンコ,"
                         "1000,5,100.0,15000,0\r\n"
                         "2024,1,2,火,5000,0,-5000,17,\"新台入替,毎日\",0,(不明),\" 先頭に空白\",,,5:30,3,20円スロット,"
                         "600,,120.0,,\r\n"),
              std::string::npos);

    AppObjects empty;
    entry::EntryGrid grid(empty, fx.services);
    grid.Form_Load();
    fx.files.SetNextPath(dir.path() + "/out.csv");
    // Import into a ledger with no plays and no lists; with no previewer set, the file is taken
    // without asking, and no dialog may appear.
    grid.FCsvImport_Click();
    ASSERT_TRUE(fx.dialogs.shown.empty()) << fx.dialogs.shown[0].text;
    EXPECT_TRUE(empty.Settings.Corrected);
    // The import only fills grid rows; the plays reach app.Plays through SaveEntries, as the
    // grid's OK does.
    ASSERT_TRUE(grid.SaveEntries());
    EXPECT_EQ(empty.Plays.Records(), app.Plays.Records());
    // The lists had room for the file's own Ids, so the names keep them.
    EXPECT_EQ(empty.StoreList.Records(), app.StoreList.Records());
    EXPECT_EQ(empty.MachineList.Records(), app.MachineList.Records());
    // The kinds the plays name come with their Ids, and the usual ones with their prices.
    EXPECT_EQ(empty.KindList.Records(), (std::vector<KindRecord>{UsualKinds()[0], UsualKinds()[2]}));
}

// The grid holds four plays in rows 1 to 4; a comment typed in row 7 makes that the last filled
// row, so the two imported rows must land in rows 8 and 9.
TEST_F(CsvEntryTest, ImportAppendsAfterTheLastFilledRowAsTypedRows) {
    entry::EntryGrid grid(app, fx.services);
    grid.Form_Load();
    grid.SetCellText(7, entry::kColComment, "typed below the plays");
    WriteText("in.csv", "日付,店名,台名,投資,回収\n2024/5/3,駅前店,新機種,1000,800\n2024-05-04,,海物語,500,2500\n");
    bool previewed = false;
    // The previewer gets the parsed import and the path before anything changes, and returning
    // true stands for OK.
    grid.SetCsvPreviewer([&](const storage::CsvImport& im, const std::string& path, bool&) {
        previewed = true;
        EXPECT_EQ(path, "in.csv");
        EXPECT_EQ(im.plays.size(), 2u);
        EXPECT_EQ(app.MachineList.Count(), 1);  // nothing is added before OK
        return true;
    });
    fx.files.SetNextPath("in.csv");
    grid.FCsvImport_Click();
    ASSERT_TRUE(previewed);
    // 駅前店 matches store 5; 新機種 is new and gets Id 1, the lowest Id the machine list does not use;
    // the second row's empty store becomes 0 and (不明). Balances: 800 less 1000 is -200, 2500 less
    // 500 is 2000.
    const entry::RowCells first = {"2024", "5", "3", "金", "1000", "800", "-\\200", "5", "駅前店", "1", "新機種", ""};
    const entry::RowCells second = {"2024", "5", "4", "土", "500", "2500", "\\2,000", "0", "(不明)", "3", "海物語", ""};
    for (int c = 0; c < entry::kColumnCount; ++c) {
        EXPECT_EQ(grid.Cell(8, c), first[size_t(c)]) << c;
        EXPECT_EQ(grid.Cell(9, c), second[size_t(c)]) << c;
    }
    EXPECT_EQ(grid.Cell(7, entry::kColComment), "typed below the plays");
    // Five empty rows follow the last filled row, and the current cell moves to the first imported
    // row.
    EXPECT_EQ(grid.LastRow(), 9 + 5);
    EXPECT_EQ(grid.Row(), 8);
    EXPECT_EQ(app.MachineList.Records().front(), (MasterRecord{1, "新機種"}));
    EXPECT_TRUE(app.Settings.Corrected);
    EXPECT_EQ(app.Plays.ListCount(), 4);  // stored only by the grid's OK
}

// A file read a second time adds nothing unless the player asks for the
// plays that are there already; a play repeated in the file counts once.
TEST_F(CsvEntryTest, AFileReadTwiceAddsOnlyWhatIsNew) {
    // lastFilled counts grid rows after the import, and same counts the rows the import marks as
    // already there: the four exported plays, the repeat of the first play, and the second copy of
    // the 3/1 play.
    struct Case {
        const char* what;
        bool withSame;
        int32_t lastFilled;  // afterwards; the grid holds 4 plays
        size_t same;         // marked in the second reading
    } cases[] = {{"left out", false, 4 + 2, 4 + 1 + 1}, {"taken too", true, 4 + 8, 4 + 1 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry::EntryGrid grid(app, fx.services);
        grid.Form_Load();
        const std::string exported = grid.CsvFileText();
        // The ledger's own plays, one of them twice, and two new ones (one twice).
        std::string file = exported;
        file += "2024,1,2,火,10000,25000,15000,5,駅前店,3,海物語,\"確変, 3回\"\r\n";
        file += "2024,3,1,金,100,0,-100,5,駅前店,3,海物語,新\r\n";
        file += "2024,3,1,金,100,0,-100,5,駅前店,3,海物語,新\r\n";
        file += "2024,3,2,土,100,0,-100,5,駅前店,3,海物語,\r\n";
        WriteText(std::string("twice_") + (c.withSame ? "1" : "0") + ".csv", file);
        size_t marked = 0;
        // The previewer's bool reference is the preview's 同じ成績も読み込む box; setting it chooses
        // whether marked plays are taken.
        grid.SetCsvPreviewer([&](const storage::CsvImport& im, const std::string&, bool& withSame) {
            marked = im.samePlays;
            withSame = c.withSame;
            return true;
        });
        fx.files.SetNextPath(std::string("twice_") + (c.withSame ? "1" : "0") + ".csv");
        grid.FCsvImport_Click();
        EXPECT_EQ(marked, c.same);
        EXPECT_EQ(grid.LastFilledRow(), c.lastFilled);
        if (!c.withSame) {
            EXPECT_EQ(grid.Cell(5, entry::kColComment), "新");
            EXPECT_EQ(grid.Cell(6, entry::kColDay), "2");
            EXPECT_EQ(grid.Cell(6, entry::kColComment), "");
        }
        // Without a preview the same plays stay out too.
        grid.SetCsvPreviewer(nullptr);
        fx.files.SetNextPath(std::string("twice_") + (c.withSame ? "1" : "0") + ".csv");
        grid.FCsvImport_Click();
        EXPECT_EQ(grid.LastFilledRow(), c.lastFilled);
    }
}

// Four imports that must leave grid, lists and Corrected as they were: a preview answered Cancel,
// a file with an impossible date, a path that cannot be opened, and a cancelled file dialog.
TEST_F(CsvEntryTest, CancelledPreviewAndRefusedFilesChangeNothing) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    entry::EntryGrid grid(app, fx.services);
    grid.Form_Load();
    const int32_t rows = grid.RowCount();
    WriteText("new.csv", "日付,投資,店名\n2024/5/3,1000,新しい店\n");
    WriteText("bad.csv", "日付,投資,店名\n2024/5/3,1000,新しい店\n2024/2/30,1,x\n");
    grid.SetCsvPreviewer([](const storage::CsvImport&, const std::string&, bool&) { return false; });
    fx.files.SetNextPath("new.csv");
    grid.FCsvImport_Click();
    fx.files.SetNextPath("bad.csv");
    grid.FCsvImport_Click();
    fx.files.SetNextPath("missing.csv");
    grid.FCsvImport_Click();
    fx.files.SetNextPath("");  // cancelled
    grid.FCsvImport_Click();
    EXPECT_EQ(grid.RowCount(), rows);
    EXPECT_EQ(grid.LastFilledRow(), 4);
    EXPECT_EQ(app.StoreList.Count(), 2);
    EXPECT_FALSE(app.Settings.Corrected);
    // Only the bad file and the missing file show a box; the cancelled preview and the cancelled
    // dialog stay silent.
    ASSERT_EQ(fx.dialogs.shown.size(), 2u);
    // Row 3 counts the heading line as row 1, so the file's second data row is named.
    EXPECT_EQ(fx.dialogs.shown[0].text,
              "「bad.csv」を読み込めませんでした。\n3行目: 日付「2024/2/30」は暦にありません（1950年～2050年の実在する日付"
              "が使えます）。");
    EXPECT_EQ(fx.dialogs.shown[0].caption, entry::kCsvImportCaption);
    EXPECT_EQ(fx.dialogs.shown[1].text, "「missing.csv」を読み込めませんでした。\nファイルを開けません。");
}

// Choosing the ledger's own .lgd file as the CSV target is refused with a box, and the file keeps
// its bytes.
TEST_F(CsvEntryTest, ExportRefusesTheLedgerFileAndSaysWhenNothingIsThere) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    entry::EntryGrid grid(app, fx.services);
    grid.Form_Load();
    WriteText("taro.lgd", "ledger");
    fx.files.SetNextPath("taro.lgd");
    grid.FCsvExport_Click();
    std::string bytes;
    ASSERT_TRUE(storage::ReadFileBytes("taro.lgd", bytes));
    EXPECT_EQ(bytes, "ledger");
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);

    AppObjects empty;
    entry::EntryGrid none(empty, fx.services);
    none.Form_Load();
    // With no plays the grid says so at once: a second box appears, but no save dialog is
    // recorded.
    none.FCsvExport_Click();  // no dialog asked for
    ASSERT_EQ(fx.dialogs.shown.size(), 2u);
    EXPECT_EQ(fx.dialogs.shown[1].text, "書き出す成績がありません。");
    EXPECT_EQ(fx.files.saves.size(), 1u);
}

// ---- the window ---------------------------------------------------------------------

TEST_F(CsvEntryTest, MenuItemsAndThePreviewWindow) {
    // The window is shown on the offscreen platform so that actions and the modal preview work as
    // they do on screen.
    Nyuuryoku window(app, fx.services);
    window.show();
    QMenu* file = window.findChild<QMenu*>("File");
    ASSERT_TRUE(file);
    QStringList names;
    for (QAction* a : file->actions()) names << a->objectName();
    // The File menu's actions in order, separator included, by object name.
    EXPECT_EQ(names, (QStringList{"FCSV", "FCsvExport", "FCsvImport", "FSep1", "FCancel", "FEnd"}));
    EXPECT_EQ(window.findChild<QAction*>("FCsvExport")->text(), QString::fromUtf8("CSVファイルに書き出し(&E)..."));
    EXPECT_EQ(window.findChild<QAction*>("FCsvImport")->text(), QString::fromUtf8("CSVファイルから読み込み(&O)..."));

    // The comment is quoted across a line break, which the import turns into a space and reports
    // as a note on the file's row 2.
    WriteText("in.csv", "日付,投資,回収,店名,メモ\n2024/5/3,1000,800,新しい店,\"行1\n行2\"\n");
    fx.files.SetNextPath("in.csv");
    QString summary, problems, newNames;
    int shownRows = -1;
    // trigger() does not return until the modal preview closes, so the checks run from a
    // zero-delay timer inside the preview's event loop; clicking OK there closes it and lets
    // trigger return.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<CsvPreview*>(QApplication::activeModalWidget());
        if (!preview) {
            ADD_FAILURE() << "no preview";
            return;
        }
        summary = preview->findChild<QLabel*>("RowCount")->text();
        shownRows = preview->findChild<QTableView*>("PreviewGrid")->model()->rowCount();
        problems = preview->findChild<QWidget*>("Problems")->property("plainText").toString();
        newNames = preview->findChild<QWidget*>("NewNames")->property("plainText").toString();
        QTest::mouseClick(preview->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    window.findChild<QAction*>("FCsvImport")->trigger();
    EXPECT_TRUE(summary.startsWith(QString::fromUtf8("1件の成績を入力表の最後に追加します。")));
    EXPECT_EQ(shownRows, 1);
    EXPECT_EQ(problems, QString::fromUtf8("2行目: コメントの改行を空白にしました。"));
    // The new store gets Id 1, shown with three digits.
    EXPECT_TRUE(newNames.startsWith(QString::fromUtf8("新しい店（1件）: 001 新しい店")));
    EXPECT_EQ(window.Grid().Cell(5, entry::kColStoreName), "新しい店");
    EXPECT_EQ(window.Grid().Cell(5, entry::kColComment), "行1 行2");
    const QTableView* grid = window.findChild<QTableView*>("IGrid");
    // The view's row index is one less than the grid row, so view row 4 is grid row 5, the first
    // row after the four plays.
    EXPECT_EQ(grid->currentIndex().row() + 1, 5);
}

// The preview of a file read a second time: every row marked, nothing to add
// until "同じ成績も読み込む" is ticked.
TEST_F(CsvEntryTest, PreviewMarksThePlaysThatAreThereAlready) {
    Nyuuryoku window(app, fx.services);
    window.show();
    WriteText("again.csv", window.Grid().CsvFileText());
    fx.files.SetNextPath("again.csv");
    QString before, after, header, same;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<CsvPreview*>(QApplication::activeModalWidget());
        if (!preview) {
            ADD_FAILURE() << "no preview";
            return;
        }
        before = preview->findChild<QLabel*>("RowCount")->text();
        same = preview->findChild<QLabel*>("SameLabel")->text();
        // The first row's vertical header shows 重複 for a marked row.
        header = preview->findChild<QTableView*>("PreviewGrid")->model()->headerData(0, Qt::Vertical).toString();
        auto* box = preview->findChild<QCheckBox*>("WithSame");
        EXPECT_EQ(box->text(), QString::fromUtf8("同じ成績も読み込む"));
        EXPECT_FALSE(box->isChecked());
        // Ticking the box updates the summary at once, before OK.
        box->click();
        after = preview->findChild<QLabel*>("RowCount")->text();
        QTest::mouseClick(preview->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    window.findChild<QAction*>("FCsvImport")->trigger();
    EXPECT_EQ(before, QString::fromUtf8("追加できる成績がありません。"));
    EXPECT_TRUE(same.startsWith(QString::fromUtf8("4件は入力表にある成績か、このファイルの前の行と同じです"))) << same.toStdString();
    EXPECT_EQ(header, QString::fromUtf8("重複"));
    EXPECT_TRUE(after.startsWith(QString::fromUtf8("4件の成績を入力表の最後に追加します。"))) << after.toStdString();
    // With the box ticked, OK appends all four copies after the four plays, up to row 8.
    EXPECT_EQ(window.Grid().LastFilledRow(), 8);
}

}  // namespace
