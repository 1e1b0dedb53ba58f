// The entry window on the offscreen platform: real widgets found by name,
// keys and mouse through QTest, dialogs and clipboard through the fakes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

#include "entry/nyuuryoku.h"
#include "support/fakes.h"
#include "support/gui.h"

namespace {

// Builds a PlayRecord from its fields in declaration order; a play with no store, no machine and
// no comment needs only the date and the two amounts, since sid and mid default to 0 and comment
// to empty.
PlayRecord Play(int16_t y, int16_t m, int16_t d, int32_t toushi, int32_t kaishuu, int16_t sid = 0, int16_t mid = 0,
                std::string comment = "") {
    return PlayRecord{y, m, d, toushi, kaishuu, sid, mid, std::move(comment)};
}

class NyuuryokuTest : public ::testing::Test {
protected:
    // One store with id 1 and one machine with id 7, so a play with sid 1 shows "駅前店" in the name
    // column and the store combo starts with two entries.
    void SetUp() override {
        app.Settings.Sound = true;
        app.StoreList.Append({1, "駅前店"});
        app.MachineList.Append({7, "海物語"});
    }

    // Drops the model checker before the window, while the grid model it watches still exists.
    void TearDown() override {
        modelCheck.reset();
        window.reset();
    }

    // The plays are replaced before the window is built, so the window starts from them; the wait
    // for activation makes later key clicks reach the focused grid.
    void Open(std::vector<PlayRecord> plays) {
        app.Plays.Replace(std::move(plays));
        window = std::make_unique<Nyuuryoku>(app, fx.services);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid = gui::Child<QTableView>(*window, "IGrid");
        itext = gui::Child<QLineEdit>(*window, "IText");
        icombo = gui::Child<QComboBox>(*window, "ICombo");
        // The entry model checked through every paste, insertion, deletion and sort.
        modelCheck = gui::CheckModel(grid->model());
        QApplication::processEvents();
    }

    // gridRow counts from 1 (row 1 is model row 0) and the text is the model's display text, so
    // the yen sign shows where the cell itself keeps a backslash.
    QString Shown(int gridRow, int col) const {
        return grid->model()->data(grid->model()->index(gridRow - 1, col)).toString();
    }
    // The grid's stored text for a 1-based row, as it is kept in the cell rather than as shown.
    std::string Cell(int32_t row, int col) { return window->Grid().Cell(row, col); }
    // Made 1-based to match Shown, Cell and MoveSel.
    int CurrentRow() const { return grid->currentIndex().row() + 1; }
    int CurrentCol() const { return grid->currentIndex().column(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(grid, key, mods); }
    QAction* Action(const char* name) { return gui::Child<QAction>(*window, name); }

    // The settings, store and machine lists and plays the window loads and writes back to.
    AppObjects app;
    // Fake sound, clipboard and dialogs that record what the window did, so tests read
    // fx.sound.played, fx.clipboard.text and fx.dialogs.shown.
    fakes::FakeServices fx;
    std::unique_ptr<QAbstractItemModelTester> modelCheck;
    fakes::TempWorkDir dir;
    std::unique_ptr<Nyuuryoku> window;
    QTableView* grid = nullptr;
    QLineEdit* itext = nullptr;
    QComboBox* icombo = nullptr;
};

TEST_F(NyuuryokuTest, OpensWithEveryPlayAndTheNamedControls) {
    Open({Play(1999, 7, 20, 10000, 2500, 1, 7, "メモ"), Play(1999, 2, 29, 1, 0)});
    EXPECT_EQ(window->objectName(), "Nyuuryoku");
    EXPECT_EQ(window->windowTitle(), "入力画面");
    for (const char* name : {"Image1",  "SetsumeiLabel", "Shape1", "Image2",  "Label2", "IText",    "ICombo",
                             "Label4",  "Label1",        "Label3", "ISort",   "IGrid",  "MMiseAdd", "MLMiseAdd",
                             "MDaiAdd", "MLDaiAdd",      "ISave",  "ICancel", "File",   "Henshuu"}) {
        EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
    }
    for (const char* name :
         {"FCSV", "FSep1", "FCancel", "FEnd", "ECut", "HCopy", "EPaste", "EDel", "ESep1", "EGyouInsert", "EGyouDel"}) {
        EXPECT_NE(Action(name), nullptr) << name;
    }
    for (const char* name : {"IGrid", "IText", "ICombo", "ISort", "ISave", "ICancel", "MMiseAdd", "MDaiAdd"}) {
        EXPECT_FALSE(window->findChild<QWidget*>(name)->accessibleName().isEmpty()) << name;
    }
    // Two plays give seven model rows, so the grid shows more rows than there are plays.
    EXPECT_EQ(grid->model()->rowCount(), 7);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "年");
    // 1999-07-20 was a Tuesday; the invalid 1999-02-29 in row 2 gets "--" instead of a weekday.
    EXPECT_EQ(Shown(1, 3), "火");
    // The balance column is kaishuu minus toushi: 2500 - 10000 = -7500.
    EXPECT_EQ(Shown(1, 6), "-¥7,500");  // yen on screen
    EXPECT_EQ(Cell(1, 6), "-\\7,500");  // backslash in the cell
    EXPECT_EQ(Shown(1, 8), "駅前店");
    EXPECT_EQ(Shown(2, 3), "--");
    EXPECT_EQ(CurrentRow(), 1);
    EXPECT_EQ(CurrentCol(), 0);
    EXPECT_TRUE(itext->isVisible());
    EXPECT_FALSE(icombo->isVisible());
    EXPECT_EQ(itext->text(), "1999");
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_TRUE(window->findChild<QLabel*>("SetsumeiLabel")->text().startsWith("・パチンコ成績を表に"));
}

TEST_F(NyuuryokuTest, TypingTabArrowsAndEnterWorkOnTheGrid) {
    Open({Play(1999, 7, 20, 1000, 0)});
    // In the grid, typing without opening the editor replaces the whole cell and mirrors it into
    // the text box.
    QTest::keyClicks(grid, "2000");
    EXPECT_EQ(Cell(1, 0), "2000");
    EXPECT_EQ(itext->text(), "2000");
    QTest::keyClick(grid, '1');  // fifth digit
    EXPECT_EQ(Cell(1, 0), "2000");
    // The refused fifth digit plays sound 3 once and leaves the year as it was.
    EXPECT_EQ(std::count(fx.sound.played.begin(), fx.sound.played.end(), 3), 1);

    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    // Tab skips column 3, the weekday, which is derived from the date.
    EXPECT_EQ(CurrentCol(), 4);  // 0 -> 1 -> 2 -> 4
    Key(Qt::Key_Down);
    EXPECT_EQ(CurrentRow(), 2);
    QTest::keyClicks(grid, "3000");
    EXPECT_EQ(Cell(2, 0), "2000");  // copied from the row above
    // An empty row gets the year from the row above, and its balance is 0 - 3000.
    EXPECT_EQ(Shown(2, 6), "-¥3,000");

    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_TRUE(itext->hasFocus());
    EXPECT_EQ(itext->text(), "1000");
    // Return moves focus into the text box with the cursor after the four characters of "1000", so
    // typing appends.
    EXPECT_EQ(itext->cursorPosition(), 4);
    QTest::keyClicks(itext, "5");
    EXPECT_EQ(Cell(1, 4), "10005");
    // The balance updates while typing: 0 - 10005.
    EXPECT_EQ(Shown(1, 6), "-¥10,005");
    QTest::keyClick(itext, Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, '7');  // the first key in the grid still replaces the cell
    EXPECT_EQ(Cell(1, 4), "7");
    EXPECT_EQ(itext->text(), "7");
}

TEST_F(NyuuryokuTest, NameColumnUsesTheListAndRefusesTyping) {
    Open({Play(1999, 7, 20, 1000, 0, 1)});
    // Tab also skips column 6, the balance, and column 7, the store id, landing on the store name.
    for (int i = 0; i < 5; ++i) Key(Qt::Key_Tab);  // 0 1 2 4 5 8
    ASSERT_EQ(CurrentCol(), 8);
    EXPECT_TRUE(icombo->isVisible());
    EXPECT_FALSE(itext->isVisible());
    // The combo holds "(不明)" ahead of the one listed store.
    EXPECT_EQ(icombo->count(), 2);
    EXPECT_EQ(icombo->currentText(), "駅前店");
    fx.sound.played.clear();
    QTest::keyClick(grid, 'a');
    // Only the list can set a name; a typed letter just plays sound 3.
    EXPECT_EQ(fx.sound.played, std::vector<int>{3});
    Key(Qt::Key_Return);
    EXPECT_TRUE(icombo->hasFocus());
    QTest::keyClick(icombo, Qt::Key_Up);  // to "(不明)"
    // Picking "(不明)" writes id 0 into column 7 and the name into column 8.
    EXPECT_EQ(Cell(1, 7), "0");
    EXPECT_EQ(Cell(1, 8), "(不明)");
    QTest::keyClick(icombo, Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(NyuuryokuTest, TextBoxRefusesADoubleQuoteAndShowsTheBackslashAsYen) {
    Open({Play(1999, 7, 20, 1000, 0, 0, 0, "ok")});
    // MoveSel takes the column first, then the 1-based row; column 11 holds the comment.
    window->Grid().MoveSel(11, 1);
    Key(Qt::Key_Return);
    ASSERT_TRUE(itext->hasFocus());
    QTest::keyClicks(itext, "\"x");
    // The quote is dropped and the x after it kept.
    EXPECT_EQ(Cell(1, 11), "okx");
    EXPECT_EQ(itext->text(), "okx");
    // The yen sign and the backslash are one character of the file: the cell
    // keeps the backslash, the screen shows the yen sign.
    QTest::keyClicks(itext, QString::fromUtf8("¥5"));
    EXPECT_EQ(Cell(1, 11), "okx\\5");
    EXPECT_EQ(itext->text(), QString::fromUtf8("okx¥5"));
    EXPECT_EQ(Shown(1, 11), QString::fromUtf8("okx¥5"));
    QTest::keyClicks(itext, "\\");
    EXPECT_EQ(Cell(1, 11), "okx\\5\\");
    EXPECT_EQ(itext->text(), QString::fromUtf8("okx¥5¥"));
}

TEST_F(NyuuryokuTest, CopyAndPasteGoThroughTheClipboardService) {
    Open({Play(1999, 7, 20, 100, 400), Play(1999, 7, 21, 1, 0)});
    // Two Shift+Right and one Shift+Down select columns 0 to 2 of rows 1 and 2.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Cells are joined by tabs, rows by CR, with nothing after the last row.
    EXPECT_EQ(fx.clipboard.text, "1999\t7\t20\r1999\t7\t21");

    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Home);
    ASSERT_EQ(CurrentRow(), 4);
    ASSERT_EQ(CurrentCol(), 0);
    // The empty fourth field lands in the weekday column, so toushi lands in column 4.
    fx.clipboard.text = "2001\t1\t2\t\t500\n2001\t1\t3\t\t600\n";  // lone LF row ends
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(4, 0), "2001");
    EXPECT_EQ(Shown(5, 4), "600");
    // The two pasted rows past the end add two rows to the seven.
    EXPECT_EQ(grid->model()->rowCount(), 9);
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 3 * 5);

    // A balance copies with its backslash.
    window->Grid().MoveSel(6, 1);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Balance of row 1 is 400 - 100 = 300.
    EXPECT_EQ(fx.clipboard.text, "\\300");

    Key(Qt::Key_Delete);
    EXPECT_EQ(Cell(1, 6), "");
}

TEST_F(NyuuryokuTest, RightButtonOpensTheEditMenuOverTheGrid) {
    Open({Play(1999, 7, 20, 100, 400)});
    QMenu* henshuu = window->findChild<QMenu*>("Henshuu");
    ASSERT_NE(henshuu, nullptr);
    // The click point is model row 2, column 3, i.e. the weekday cell of grid row 3.
    const QPoint at = grid->visualRect(grid->model()->index(2, 3)).center();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(henshuu->isVisible());
    EXPECT_EQ(henshuu->actions().size(), 7);
    EXPECT_EQ(CurrentRow(), 1);  // the right button leaves the selection alone
    // Closed here so the open popup does not outlive the test.
    henshuu->hide();
}

TEST_F(NyuuryokuTest, InputMethodTextReplacesTheCell) {
    Open({Play(1999, 7, 20, 100, 400, 0, 0, "古い")});
    window->Grid().MoveSel(11, 1);
    EXPECT_TRUE(grid->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(grid->inputMethodQuery(Qt::ImEnabled).toBool());
    QInputMethodEvent preedit(QStringLiteral("しんだい"), {});
    QApplication::sendEvent(grid, &preedit);
    // Preedit text is not written to the cell; only the commit string is.
    EXPECT_EQ(Cell(1, 11), "古い");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("新台"));
    QApplication::sendEvent(grid, &commit);
    // The commit replaces the old comment instead of appending to it.
    EXPECT_EQ(Cell(1, 11), "新台");
    EXPECT_EQ(Shown(1, 11), "新台");
}

TEST_F(NyuuryokuTest, OkStoresTheSortedRowsAndCloses) {
    Open({Play(2000, 1, 1, 100, 0)});
    // Eight fields fill row 2 from column 0: date, blank weekday, toushi 500, kaishuu 900, blank
    // balance and store id 55.
    fx.clipboard.text = "1999\t7\t20\t\t500\t900\t\t55";
    window->Grid().MoveSel(0, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(window->findChild<QPushButton*>("ISave"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(app.Plays.Records(),
              (std::vector<PlayRecord>{Play(1999, 7, 20, 500, 900, 55), Play(2000, 1, 1, 100, 0)}));
    EXPECT_TRUE(app.Settings.Corrected);
    // Kingaku here is the sum of the balances: (900 - 500) + (0 - 100) = 300.
    EXPECT_EQ(app.Settings.Kingaku, 300);
}

TEST_F(NyuuryokuTest, CancelLeavesThePlaysAsTheyWere) {
    Open({Play(2000, 1, 1, 100, 0)});
    QTest::keyClicks(grid, "1999");
    QTest::mouseClick(window->findChild<QPushButton*>("ICancel"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // The typed year never reaches the stored plays, and Corrected stays false.
    EXPECT_EQ(app.Plays.Records(), std::vector<PlayRecord>{Play(2000, 1, 1, 100, 0)});
    EXPECT_FALSE(app.Settings.Corrected);
}

TEST_F(NyuuryokuTest, ABadDateKeepsTheWindowOpenOnItsRow) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    Open({Play(2000, 1, 1, 100, 0)});
    window->Grid().MoveSel(0, 3);
    // Row 3 gets a year and nothing else, which FEnd reports as a write error.
    QTest::keyClicks(grid, "1999");
    Action("FEnd")->trigger();
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "3行目で書き込みエラーが発生しました。");
    EXPECT_TRUE(window->isVisible());
    // The error puts the cursor on the first column of the failing row.
    EXPECT_EQ(CurrentRow(), 3);
    EXPECT_EQ(CurrentCol(), 0);
    // Nothing is stored while the window stays open.
    EXPECT_EQ(app.Plays.ListCount(), 1);
}

TEST_F(NyuuryokuTest, EscapeDoesNotThrowTheGridAway) {
    Open({Play(2000, 1, 1, 100, 0)});
    Key(Qt::Key_Escape);
    QTest::keyClick(itext, Qt::Key_Escape);
    // Escape neither closes the window nor discards the edit in the grid or the text box.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(NyuuryokuTest, RowMenuItemsInsertAndDelete) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    Open({Play(2000, 1, 1, 100, 0), Play(2000, 1, 2, 100, 0)});
    Action("EGyouInsert")->trigger();
    EXPECT_EQ(grid->model()->rowCount(), 8);
    // The new row goes in above the current row 1, pushing the day-1 play down to row 2.
    EXPECT_EQ(Shown(2, 2), "1");
    fx.dialogs.SetNextAnswer(ui::Answer::OK);
    Action("EGyouDel")->trigger();
    EXPECT_EQ(grid->model()->rowCount(), 7);
    // Deleting the inserted row, after the OK answer, brings the day-1 play back to row 1.
    EXPECT_EQ(Shown(1, 2), "1");
    Action("FCSV")->trigger();
    // FCSV only shows a box captioned "説明".
    EXPECT_EQ(fx.dialogs.shown.back().caption, "説明");
}

TEST_F(NyuuryokuTest, SortButtonSortsTheRows) {
    Open({Play(2000, 1, 1, 100, 0), Play(1999, 1, 2, 100, 0)});
    QTest::mouseClick(window->findChild<QPushButton*>("ISort"), Qt::LeftButton);
    EXPECT_EQ(Shown(1, 0), "1999");
    EXPECT_EQ(Shown(2, 0), "2000");
    // Sorting keeps the cursor on row 1, column 0, whose year is now 1999.
    EXPECT_EQ(itext->text(), "1999");  // the text box follows the current cell
}

TEST_F(NyuuryokuTest, StoreLinkOpensTheStoreEditorAndRefreshesTheList) {
    Open({Play(2000, 1, 1, 100, 0, 1)});
    window->Grid().MoveSel(8, 1);
    ASSERT_EQ(icombo->count(), 2);
    QString opened;
    // Stands in for the modal run so the store editor does not block the test; the return value is
    // the editor's own rejected result.
    window->runModal = [&](QDialog& editor) {
        opened = editor.objectName();
        app.StoreList.Append({4, "新店"});  // what the editor's OK would leave behind
        editor.reject();
        return editor.result();
    };
    QTest::mouseClick(window->findChild<QLabel*>("MLMiseAdd"), Qt::LeftButton);
    EXPECT_EQ(opened, "MiseAdd");
    // The list is reread even though the editor was rejected, and the current store is kept.
    EXPECT_EQ(icombo->count(), 3);
    EXPECT_EQ(icombo->itemText(2), "新店");
    EXPECT_EQ(icombo->currentText(), "駅前店");

    fx.sound.played.clear();
    QWidget* picture = window->findChild<QWidget*>("MDaiAdd");
    QTest::mousePress(picture, Qt::LeftButton);
    // The picture plays sound 1 on press, before any release.
    EXPECT_EQ(fx.sound.played, std::vector<int>{1});
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(-5, -5));  // released outside: no click
}

TEST_F(NyuuryokuTest, WideningTheWindowWidensOnlyTheGrid) {
    // With no plays, the sizes come from the window's own layout.
    Open({});
    const int height = window->height();
    const int gridWidth = grid->width();
    const int yearWidth = grid->columnWidth(0);
    window->resize(window->width() + 200, height + 100);
    QApplication::processEvents();
    // The height stays fixed while the width follows the resize.
    EXPECT_EQ(window->height(), height);
    EXPECT_EQ(grid->width(), gridWidth + 200);
    // The extra 200 pixels all go to the grid, not to its columns.
    EXPECT_EQ(grid->columnWidth(0), yearWidth);
}

}  // namespace
