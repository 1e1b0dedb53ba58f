// The entry grid without widgets: typing, recomputing, the input box's state,
// row operations, clipboard, sorting and storing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/expectation.h"
#include "core/play_time.h"
#include "core/text.h"
#include "entry/entry_grid.h"
#include "storage/csv_import.h"
#include "storage/cp932.h"
#include "storage/user_file.h"
#include "support/fakes.h"

namespace {

using entry::CellRect;
using entry::ComboList;
using entry::EntryGrid;
using entry::InputBox;

// The store Id, machine Id and comment default to 0, 0 and empty, so most tests give only a date
// and amounts.
PlayRecord Play(int16_t y, int16_t m, int16_t d, int32_t toushi, int32_t kaishuu, int16_t sid = 0, int16_t mid = 0,
                std::string comment = "") {
    return PlayRecord{y, m, d, toushi, kaishuu, sid, mid, std::move(comment)};
}

// Records what the grid tells its window.
struct Recorder : entry::GridObserver {
    void SelectionSet() override { ++selectionSets; }
    void FocusInputBox(InputBox box) override { focused.push_back(box); }
    int selectionSets = 0;
    std::vector<InputBox> focused;
};

// Sound is on so refusals are recorded as played sounds; two stores (Ids 1 and 2) and machine 7
// are the lists most tests choose from.
class EntryGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.Settings.Sound = true;
        app.StoreList.Append({1, "駅前店"});
        app.StoreList.Append({2, "本店"});
        app.MachineList.Append({7, "海物語"});
    }

    // Each call replaces the plays and builds a new grid, dropping the one before, while app keeps
    // any list changes a test made. The observer is added before Form_Load so the opening's
    // notices are counted, and the sounds are cleared afterwards so Beeps counts only what the
    // test does. The recorder's counts are not reset.
    EntryGrid& Open(std::vector<PlayRecord> plays = {}) {
        app.Plays.Replace(std::move(plays));
        grid = std::make_unique<EntryGrid>(app, fx.services);
        grid->AddObserver(&recorder);
        grid->Form_Load();
        fx.sound.played.clear();
        return *grid;
    }

    // Puts texts into a row as a paste would: no recomputing.
    void Put(int32_t row, std::vector<std::string> cells, int firstCol = 0) {
        // Cells are joined with tabs into a single row, overwriting the fake clipboard, and pasted
        // from (firstCol, row); an empty text in the list overwrites that cell.
        std::string block;
        for (size_t i = 0; i < cells.size(); ++i) block += (i ? "\t" : "") + cells[i];
        grid->MoveSel(firstCol, row);
        fx.clipboard.text = block;
        grid->EPaste_Click();
    }

    std::vector<std::string> RowTexts(int32_t row) const {
        std::vector<std::string> out;
        for (int c = 0; c < entry::kColumnCount; ++c) out.push_back(grid->Cell(row, c));
        return out;
    }

    // Counts the entries equal to 3 in the fake's played list; no other sound is counted.
    int Beeps() const { return int(std::count(fx.sound.played.begin(), fx.sound.played.end(), 3)); }

    AppObjects app;
    fakes::FakeServices fx;
    Recorder recorder;
    std::unique_ptr<EntryGrid> grid;
};

// ---- Opening -------------------------------------------------------------------

TEST_F(EntryGridTest, FillGridShowsEveryPlayWithNamesWeekdayAndBalance) {
    // Three plays cover a made date with every detail, an impossible date across midnight with a
    // kind the spec list lacks, and a play with no date, a negative investment and unknown kind
    // 55.
    app.KindList.Replace(UsualKinds());
    PlayRecord late = Play(1999, 2, 29, 500, 500, 0, 99);
    late.DStart = 1320;
    late.DEnd = 90;
    late.DMinutes = 210;
    late.DKId = 3;
    PlayRecord hours = Play(0, 0, 0, -800, 0, 2, 0);
    hours.DMinutes = 330;
    hours.DKId = 55;
    // 1,000 spins at 1/200 bring the 5 jackpots they should: no luck, 仕事量 = 収支.
    app.MachineSpecs.Set({7, 20000, 1000, 0});
    PlayRecord counted = Play(1999, 7, 20, 10000, 2500, 1, 7, "メモ, 一");
    counted.DKId = 1;
    counted.DSpins = 1000;
    counted.DJackpots = 5;
    late.DSpins = 600;  // a slot machine without a スペック: games alone
    EntryGrid& g = Open({counted, late, hours});
    // One heading, one row per play, and five empty rows.
    EXPECT_EQ(g.RowCount(), 9);  // heading, three plays, five empty rows
    using V = std::vector<std::string>;
    // 2500 less 10000 gives -7500; 1000 spins on 10000 yen is 100.0; luck is 0, so the worth
    // equals the balance.
    EXPECT_EQ(RowTexts(1), (V{"1999", "7", "20", "火", "10000", "2500", "-\\7,500", "1", "駅前店", "7", "海物語",
                              "メモ, 一", "", "", "", "1", "4円パチンコ", "1000", "5", "100.0", "-\\7,500", "\\0"}));
    // 1999-02-29 is no date, so the weekday shows --; 22:00 to 1:30 runs past midnight for 210
    // minutes, 3:30; 600 spins on 500 yen is 1200.0 per 1000 yen, and without a spec there is no
    // worth.
    EXPECT_EQ(RowTexts(2), (V{"1999", "2", "29", "--", "500", "500", "\\0", "0", "(不明)", "99", "(不明)", "",
                              "22:00", "1:30", "3:30", "3", "20円スロット", "600", "", "1200.0", "", ""}));
    // A year, month and day of 0 show empty; -800 invested with nothing back is a balance of +800;
    // store 2 is 本店 and kind 55 is unknown.
    EXPECT_EQ(RowTexts(3), (V{"", "", "", "--", "-800", "0", "\\800", "2", "本店", "0", "(不明)", "", "", "",
                              "5:30", "55", "(不明)", "", "", "", "", ""}));
    for (int32_t r = 4; r <= 8; ++r) EXPECT_EQ(RowTexts(r), V(entry::kColumnCount));
    EXPECT_EQ(g.Cell(0, 0), "年");
    EXPECT_EQ(g.Cell(0, 11), "コメント");
}

// A play's row makes its texts only when they are needed; until then every
// cell reads as the made row's text would: its text, its value and the text
// measured for its width, also after the lists changed under the open grid.
TEST_F(EntryGridTest, RowsNotYetMadeReadAsTheirTexts) {
    // A store name that TextValue reads as 24, so a cell's text and its value both have to match.
    app.StoreList.Append({3, "24時間 店"});  // a name that reads as a number
    const int16_t shorts[] = {0, 1, -1, 12, 31, 1999, -32768, 32767};
    const int32_t amounts[] = {0, 500, -800, 123456, 2147483647, -2147483647 - 1};
    const int16_t ids[] = {0, 1, 2, 3, 7, 99, -5};
    const char* comments[] = {"", "12個", "メモ", " 1e3", "&H10"};
    // A fixed seed makes the 300 plays the same on every run.
    std::mt19937 rng(5);
    auto any = [&rng](const auto& values) { return values[rng() % std::size(values)]; };
    std::vector<PlayRecord> plays;
    for (int k = 0; k < 300; ++k) {
        plays.push_back(Play(any(shorts), any(shorts), any(shorts), any(amounts), any(amounts), any(ids), any(ids),
                             any(comments)));
    }
    EntryGrid& g = Open(plays);
    // The names are taken before the lists change; the rows not yet made must keep showing these,
    // not the cleared stores or the added machine 99.
    const NameIndex stores(app.StoreList);
    const NameIndex machines(app.MachineList);
    app.StoreList.Clear();
    app.MachineList.Append({99, "後から"});
    // Row 1 is current when the grid opens and recomputed as typed rows are.
    for (int32_t r = 2; r <= int32_t(plays.size()); ++r) {
        const PlayRecord& p = plays[size_t(r - 1)];
        const entry::RowCells texts = entry::PlayCells(p, app.Calendar, stores.Name(p.DSId), machines.Name(p.DMId), "");
        for (int c = 0; c < entry::kColumnCount; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(g.TextForWidth(r, c), texts[size_t(c)]);
            EXPECT_EQ(g.CellValue(r, c), TextValue(texts[size_t(c)]));
        }
        // Read in this order, the texts kept as they stand come first and
        // the row is made by the first number column after them.
        for (int c : {11, 10, 8, 0, 1, 2, 3, 4, 5, 6, 7, 9}) {
            EXPECT_EQ(g.Cell(r, c), texts[size_t(c)]) << "row " << r << " column " << c;
            EXPECT_EQ(g.CellValue(r, c), TextValue(texts[size_t(c)])) << "row " << r << " column " << c;
        }
    }
    EXPECT_EQ(g.LastFilledRow(), int32_t(plays.size()));
}

// Rows appended from a CSV file are made when needed too: until then each
// reads as the row made at once from the import would (the names the import
// gave, unknown Ids, kinds, times, counts and worth), the file reads as
// already there, and OK stores what it stores when every row was made.
TEST_F(EntryGridTest, ImportedRowsNotYetMadeReadAsTheImportsTexts) {
    // The five rows cover known Ids and names, a new store with a quoted comma and hours as 2.5,
    // unknown Ids 99 and 42 with a guarded comment and a time past midnight, 0 spins, and an
    // overlong machine name with an escaped quote.
    app.KindList.Replace(UsualKinds());
    app.MachineSpecs.Set({7, 20000, 1000, 0});
    const std::string csv =
        "日付,投資,回収,店ID,店名,ID,台名,コメント,開始,終了,稼働,ID,種別,回転数,大当り\n"
        "2024/5/3,20000,25000,1,駅前店,7,海物語,メモ,10:00,13:30,,1,4円パチンコ,\"1,000\",7\n"
        "2024/5/4,500,1500,,新しい店,,,\"a,b\",,,2.5,,,,\n"
        "2024/5/5,-800,0,99,,42,,'=1,22:00,1:30,,3,,,\n"
        "2024/5/6,0,100,2,本店,7,海物語,,,,,,,0,\n"
        "2024/5/7,100,0,,ＣＲ機種１２３４５６７８９長い名前,,,\"x\"\"y\",9:05,,,,20円スロット,,\n";
    // Each run of import starts again from this copy, so the lists the previous run added to are
    // restored before the grid opens.
    const AppObjects start = app;
    auto import = [&](bool makeRows) {
        app = start;
        EntryGrid& g = Open({Play(2024, 5, 1, 100, 0, 1, 7, "元から")});
        const storage::CsvImport im = g.ReadCsv(csv);
        EXPECT_TRUE(im.ok()) << im.ErrorText();
        g.AppendImported(im);
        // Exporting reads every cell, which makes every row.
        if (makeRows) g.CsvFileText();  // makes every row
        return im;
    };
    const storage::CsvImport im = import(false);
    ASSERT_EQ(im.plays.size(), 5u);
    for (size_t i = 0; i < im.plays.size(); ++i) {
        const storage::CsvPlay& p = im.plays[i];
        const int32_t r = int32_t(i) + 2;
        const entry::RowCells texts = entry::PlayCells(p.play, app.Calendar, p.storeName, p.machineName, p.kindName,
                                                       WorthOf(p.play, app.KindList, app.MachineSpecs));
        for (int c : {11, 10, 8, 0, 1, 2, 3, 4, 5, 6, 7, 9, 17, 18, 19, 20, 21}) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(grid->TextForWidth(r, c), texts[size_t(c)]);
            EXPECT_EQ(grid->CellValue(r, c), TextValue(texts[size_t(c)]));
            EXPECT_EQ(grid->Cell(r, c), texts[size_t(c)]);
        }
        for (int c = 0; c < entry::kColumnCount; ++c) EXPECT_EQ(grid->Cell(r, c), texts[size_t(c)]) << r << " " << c;
    }
    import(false);
    EXPECT_EQ(grid->ReadCsv(csv).samePlays, im.plays.size());
    EXPECT_TRUE(grid->SaveEntries());
    const std::vector<PlayRecord> stored = app.Plays.Records();
    // The play the grid opened with plus the five imported.
    EXPECT_EQ(stored.size(), im.plays.size() + 1);
    import(true);
    // Making every row first must not change what OK stores.
    EXPECT_TRUE(grid->SaveEntries());
    EXPECT_EQ(app.Plays.Records(), stored);
}

// The opening state: the first play's year in the text box, with the first key replacing it.
TEST_F(EntryGridTest, OpeningMakesRowOneColumnZeroCurrentWithTheTextBox) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0)});
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(g.Selection(), (CellRect{1, 1, 0, 0}));
    EXPECT_EQ(g.Box(), InputBox::Text);
    EXPECT_EQ(g.InputText(), "1999");
    EXPECT_TRUE(g.ReplaceOnType());
    // An empty ledger still opens with the heading and five empty rows.
    EXPECT_EQ(Open().RowCount(), 6);
}

// SetCellText moves the current cell to (2, 4), but the selection stays where opening put it and
// the next key extends the text rather than replacing it. The selection notice still fires once.
TEST_F(EntryGridTest, SetCellTextMovesTheCurrentCellWithoutSettingUpTheInputBox) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0)});
    g.IGrid_KeyPress("2");
    const int sets = recorder.selectionSets;
    g.SetCellText(2, 4, "700");
    EXPECT_EQ(g.Cell(2, 4), "700");
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 4);
    EXPECT_EQ(g.Selection(), (CellRect{1, 1, 0, 0}));
    EXPECT_FALSE(g.ReplaceOnType());
    EXPECT_EQ(g.InputText(), "700");  // the text box shows the current cell
    EXPECT_EQ(recorder.selectionSets, sets + 1);
}

TEST_F(EntryGridTest, ColumnWidthsAreTheBaseWeightsOfTheGridWidthLessFiveHundred) {
    // 8725 less 500 leaves 8225 to share; the twelve expected widths add up to within one of it,
    // and only these twelve columns are checked.
    const auto w = EntryGrid::SetColumnWidths(8725);
    const int expected[12] = {372, 232, 232, 232, 651, 651, 744, 279, 1394, 279, 1394, 1766};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(w[size_t(i)], expected[i]) << i;
}

// ---- Typing --------------------------------------------------------------------

TEST_F(EntryGridTest, FirstKeyReplacesTheCellLaterKeysExtendItUpToTheLimit) {
    // The first key replaces 1999 with 2; later keys extend it. The year holds four characters, so
    // the fifth key beeps and changes nothing.
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0)});
    g.IGrid_KeyPress("2");
    EXPECT_EQ(g.Cell(1, 0), "2");
    g.TypeText("000");
    EXPECT_EQ(g.Cell(1, 0), "2000");
    EXPECT_EQ(Beeps(), 0);
    g.IGrid_KeyPress("1");
    EXPECT_EQ(g.Cell(1, 0), "2000");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(g.InputText(), "2000");  // the text box shows what the cell holds
}

// Month and day take two characters, amounts forty, and the comment forty kana although each kana
// takes three UTF-8 bytes.
TEST_F(EntryGridTest, LengthLimitsPerColumnCountCharactersNotBytes) {
    struct Case {
        int col;
        std::string text;  // typed
        std::string kept;
    };
    const Case cases[] = {
        {1, "123", "12"},
        {2, "311", "31"},
        {4, std::string(45, '9'), std::string(40, '9')},
        {11, "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろ",
         "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらり"},
    };
    for (const Case& c : cases) {
        EntryGrid& g = Open();
        g.MoveSel(c.col, 1);
        g.TypeText(c.text);
        EXPECT_EQ(g.Cell(1, c.col), c.kept) << c.col;
    }
}

// Backspace as the first key empties the cell; after typing it removes one whole character, not
// one byte.
TEST_F(EntryGridTest, BackspaceAsFirstKeyEmptiesLaterItRemovesOneCharacter) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0, 0, 0, "東京")});
    g.MoveSel(11, 1);
    g.IGrid_KeyPress("\b");
    EXPECT_EQ(g.Cell(1, 11), "");
    g.TypeText("大阪");
    g.IGrid_KeyPress("\b");
    EXPECT_EQ(g.Cell(1, 11), "大");
}

// The weekday, balance and both Id columns follow other cells and refuse keys. In the name columns
// the key 5 matches no Id or name, so it beeps there too; both kinds of refusal leave the whole
// row as it was.
TEST_F(EntryGridTest, ComputedAndChosenColumnsRefuseTypingWithABeep) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1000, 3000, 1, 7)});
    for (int col : {3, 6, 7, 8, 9, 10}) {
        g.MoveSel(col, 1);
        const std::vector<std::string> before = RowTexts(1);
        const int beeps = Beeps();
        g.IGrid_KeyPress("5");
        EXPECT_EQ(RowTexts(1), before) << col;
        EXPECT_EQ(Beeps(), beeps + 1) << col;
    }
}

// The sound setting is changed after opening and still silences the refusal, so it is read when
// the beep would sound.
TEST_F(EntryGridTest, SoundOffMeansNoBeep) {
    EntryGrid& g = Open();
    app.Settings.Sound = false;
    g.MoveSel(3, 1);
    g.IGrid_KeyPress("5");
    EXPECT_TRUE(fx.sound.played.empty());
}

// Tabs walk year, month and day. A date that does not exist, or one after 2050, leaves the weekday
// empty; 1950-01-01 shows 日.
TEST_F(EntryGridTest, WeekdayFollowsTheTypedDate) {
    struct Case {
        const char *y, *m, *d, *youbi;
    };
    const Case cases[] = {{"1999", "7", "20", "火"}, {"1999", "4", "31", ""}, {"2000", "2", "29", "火"},
                          {"1999", "2", "29", ""},   {"2051", "1", "1", ""},  {"1950", "1", "1", "日"}};
    for (const Case& c : cases) {
        EntryGrid& g = Open();
        g.TypeText(std::string(c.y) + "\t" + c.m + "\t" + c.d);
        EXPECT_EQ(g.Cell(1, 3), c.youbi) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST_F(EntryGridTest, ChangingTheDayTo31InAprilEmptiesTheWeekday) {
    EntryGrid& g = Open();
    g.TypeText("1999\t4\t30");
    EXPECT_EQ(g.Cell(1, 3), "金");
    g.MoveSel(2, 1);
    g.TypeText("31");
    EXPECT_EQ(g.Cell(1, 3), "");
}

// Put does not recompute, so row 5's date only takes part when typing the amount recomputes row 6:
// the date is copied down, and the weekday and the balance of -3000 follow.
TEST_F(EntryGridTest, MissingDatePartsAreCopiedFromTheRowAbove) {
    EntryGrid& g = Open();
    Put(5, {"1999", "7", "20"});
    g.MoveSel(4, 6);
    g.TypeText("3000");
    EXPECT_EQ(g.Cell(6, 0), "1999");
    EXPECT_EQ(g.Cell(6, 1), "7");
    EXPECT_EQ(g.Cell(6, 2), "20");
    EXPECT_EQ(g.Cell(6, 3), "火");
    EXPECT_EQ(g.Cell(6, 6), "-\\3,000");
}

// Row 2's typed month 8 stays; only the empty year and day come from row 1, giving 1999-08-20.
TEST_F(EntryGridTest, OnlyTheMissingPartsAreCopied) {
    EntryGrid& g = Open();
    Put(1, {"1999", "7", "20"});
    Put(2, {"", "8"});
    g.MoveSel(5, 2);
    g.TypeText("1");
    EXPECT_EQ(RowTexts(2)[0], "1999");
    EXPECT_EQ(RowTexts(2)[1], "8");
    EXPECT_EQ(RowTexts(2)[2], "20");
    EXPECT_EQ(RowTexts(2)[3], "金");  // 1999-08-20
}

TEST_F(EntryGridTest, RowOneCopiesNothingTheRowAboveIsTheHeading) {
    EntryGrid& g = Open();
    g.MoveSel(4, 1);
    g.TypeText("3000");
    EXPECT_EQ(g.Cell(1, 0), "");
    EXPECT_EQ(g.Cell(1, 1), "");
    EXPECT_EQ(g.Cell(1, 6), "-\\3,000");
}

// Equal amounts give \0. Once both amounts are emptied the balance is empty, not \0.
TEST_F(EntryGridTest, BalanceIsZeroForEqualAmountsAndEmptyWhenBothAreGone) {
    EntryGrid& g = Open();
    g.MoveSel(4, 1);
    g.TypeText("1000\t1000");
    EXPECT_EQ(g.Cell(1, 6), "\\0");
    g.MoveSel(4, 1);
    g.IGrid_KeyPress("\b");
    g.MoveSel(5, 1);
    g.IGrid_KeyPress("\b");
    EXPECT_EQ(g.Cell(1, 6), "");
}

// 1000.5 rounds half to even to 1000.
TEST_F(EntryGridTest, BalanceRoundsAFractionalInvestment) {
    EntryGrid& g = Open();
    g.MoveSel(4, 1);
    g.TypeText("1000.5\t0");
    EXPECT_EQ(g.Cell(1, 6), "-\\1,000");  // halves to the even neighbour
}

// Tab skips the computed and Id columns: from the day it goes to the investment, from the return
// and the store Id to the store name, from the machine Id to its name, and from the comment to
// column 0 of the next row. Each move collapses the selection onto the new cell and makes the next
// key replace.
TEST_F(EntryGridTest, TabFollowsTheTabTable) {
    const int to[12] = {1, 2, 4, 4, 5, 8, 8, 8, 10, 10, 11, 0};
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0)});
    for (int from = 0; from < 12; ++from) {
        g.MoveSel(from, 2);
        g.IGrid_KeyPress("\t");
        EXPECT_EQ(g.Col(), to[from]) << from;
        EXPECT_EQ(g.Row(), from == 11 ? 3 : 2) << from;
        EXPECT_EQ(g.Selection(), (CellRect{g.Row(), g.Row(), g.Col(), g.Col()}));
        EXPECT_TRUE(g.ReplaceOnType());
    }
}

// Tab from the comment on the last row adds a row rather than stopping.
TEST_F(EntryGridTest, TabFromTheLastColumnOfTheLastRowAddsARow) {
    EntryGrid& g = Open();
    g.MoveSel(11, 5);
    g.IGrid_KeyPress("\t");
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.Row(), 6);
    EXPECT_EQ(g.Col(), 0);
}

// Enter on the comment focuses the text box and on the store name the combo; StartEdit on the
// balance, which has no box, beeps and focuses nothing.
TEST_F(EntryGridTest, EnterOpensTheInputBoxOfTheColumnOrBeeps) {
    EntryGrid& g = Open();
    g.MoveSel(11, 1);
    g.IGrid_KeyPress("\r");
    g.MoveSel(8, 1);
    g.IGrid_KeyPress("\r");
    g.MoveSel(6, 1);
    g.StartEdit();
    EXPECT_EQ(recorder.focused, (std::vector<InputBox>{InputBox::Text, InputBox::Combo}));
    EXPECT_EQ(Beeps(), 1);
}

// Which input box each of the first twelve columns uses; None marks the weekday, balance and Id
// columns.
TEST_F(EntryGridTest, InputBoxFollowsTheColumn) {
    EntryGrid& g = Open();
    const InputBox expected[12] = {InputBox::Text,  InputBox::Text, InputBox::Text,  InputBox::None,
                                   InputBox::Text,  InputBox::Text, InputBox::None,  InputBox::None,
                                   InputBox::Combo, InputBox::None, InputBox::Combo, InputBox::Text};
    for (int c = 0; c < 12; ++c) {
        g.MoveSel(c, 2);
        EXPECT_EQ(g.Box(), expected[c]) << c;
    }
}

// The text box's change is applied at once, balance included, and keeps replace-on-type, so the
// next key in the grid starts the cell afresh.
TEST_F(EntryGridTest, TextBoxEditsTheCellAndKeepsReplaceOnType) {
    EntryGrid& g = Open();
    g.MoveSel(4, 1);
    EXPECT_TRUE(g.IText_Change("5000"));
    EXPECT_EQ(g.Cell(1, 4), "5000");
    EXPECT_EQ(g.Cell(1, 6), "-\\5,000");
    EXPECT_TRUE(g.ReplaceOnType());
    g.IGrid_KeyPress("7");
    EXPECT_EQ(g.Cell(1, 4), "7");
}

// Text from the box is not cut, while keys typed into the year column stop at four.
TEST_F(EntryGridTest, TextBoxHasNoLengthLimit) {
    EntryGrid& g = Open();
    g.MoveSel(0, 1);
    EXPECT_TRUE(g.IText_Change("199999"));
    EXPECT_EQ(g.Cell(1, 0), "199999");
}

// A committed input-method string replaces the cell as one key would, not as keys appended to the
// old text.
TEST_F(EntryGridTest, InputMethodCommitReplacesTheCellLikeAFirstKey) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0, 0, 0, "古い")});
    g.MoveSel(11, 1);
    g.TypeText("新台入替");
    EXPECT_EQ(g.Cell(1, 11), "新台入替");
}

// ---- Text the file cannot hold ----------------------------------------------------

TEST_F(EntryGridTest, CommentFormIsWhatTheFileGivesBack) {
    struct Case {
        std::string text;
        std::optional<std::string> form;
    };
    const Case cases[] = {
        {"大当たり, 1000円", "大当たり, 1000円"},
        {"ｶﾞﾁｬ ~\\", "ｶﾞﾁｬ ~\\"},
        {"10時〜12時", "10時～12時"},  // the wave dash comes back as the full-width tilde
        {"−5", "－5"},
        {"a\"b", std::nullopt},
        {"a\tb", std::nullopt},
        {"a\rb", std::nullopt},
        {"a\nb", std::nullopt},
        {"𠮷野家", std::nullopt},
        {"\xEF\xBF\xBD", std::nullopt},  // what a damaged file decodes to
        {"\xFF", std::nullopt},          // not UTF-8
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storage::StorableText(c.text), c.form) << c.text;
        // Every accepted form must survive the conversion both ways, pass the writer unchanged,
        // and be accepted by the grid's own check.
        if (c.form) {
            // Whatever the grid keeps survives the file unchanged.
            std::string bytes;
            ASSERT_TRUE(storage::Utf8ToCp932(*c.form, bytes)) << c.text;
            EXPECT_EQ(storage::Cp932ToUtf8(bytes), *c.form) << c.text;
            EXPECT_EQ(storage::FileSafeText(*c.form), *c.form) << c.text;  // the writer keeps it as it is
            EXPECT_TRUE(entry::StorableText(*c.form));
        }
    }
}

// One comment check for every way in: keys, the text box and paste, each refusing the same
// characters.
TEST_F(EntryGridTest, CommentRefusesUnstorableCharactersWhereverTheyEnter) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0, 0, 0, "元")});
    g.MoveSel(11, 1);
    // Typing: a refused key, the cell unchanged.
    g.IGrid_KeyPress("\"");
    g.IGrid_KeyPress("😀");
    EXPECT_EQ(g.Cell(1, 11), "元");
    EXPECT_EQ(Beeps(), 2);
    // Text box: refused, the cell and the box keep the old text.
    EXPECT_FALSE(g.IText_Change("元\""));
    EXPECT_EQ(g.Cell(1, 11), "元");
    EXPECT_EQ(g.InputText(), "元");
    // A look-alike is taken in the form the file gives back.
    EXPECT_TRUE(g.IText_Change("元〜"));
    EXPECT_EQ(g.Cell(1, 11), "元～");
    EXPECT_EQ(g.InputText(), "元～");
    // Paste: refused with the row named, nothing changed.
    const int32_t rows = g.RowCount();
    g.MoveSel(10, 2);
    fx.clipboard.text = "x\ta\"b\r\ny\tok\r\n";
    g.EPaste_Click();
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text.rfind("2行目", 0), 0u);
    EXPECT_EQ(g.RowCount(), rows);
    EXPECT_EQ(g.Cell(2, 10), "");
}

// Escape is refused even in the year column, and a tab inside text-box input is refused.
TEST_F(EntryGridTest, ControlCharactersAreRefusedInEveryColumn) {
    EntryGrid& g = Open();
    g.MoveSel(0, 1);
    g.IGrid_KeyPress("\x1b");  // Escape
    EXPECT_EQ(g.Cell(1, 0), "");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_FALSE(g.IText_Change("19\t99"));
}

// ---- Store and machine choice ----------------------------------------------------

TEST_F(EntryGridTest, FillComboSelectsTheStoreOfTheRow) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1000, 0, 2), Play(1999, 7, 20, 1000, 0, 55)});
    g.MoveSel(8, 1);
    EXPECT_EQ(g.Box(), InputBox::Combo);
    EXPECT_EQ(g.ComboItems(), (std::vector<std::string>{"(不明)", "駅前店", "本店"}));
    EXPECT_EQ(g.ComboIndex(), 2);
    EXPECT_EQ(g.Cell(1, 7), "2");
    EXPECT_EQ(g.Cell(1, 8), "本店");
    // An Id no store has, on a row with a balance: 0 and "(不明)".
    g.MoveSel(8, 2);
    EXPECT_EQ(g.ComboIndex(), 0);
    EXPECT_EQ(g.Cell(2, 7), "0");
    EXPECT_EQ(g.Cell(2, 8), "(不明)");
}

// Typing in a name cell picks the first entry whose Id or name starts with
// what was typed; what matches nothing beeps and changes nothing.
TEST_F(EntryGridTest, TypingInANameCellPicksTheEntry) {
    app.StoreList.Append({12, "ひまわり駅前"});
    app.StoreList.Append({20, "Ace"});
    struct Case {
        const char* what;
        int col;
        std::vector<std::string> keys;
        const char* id;
        const char* name;
        int beeps;
    } cases[] = {
        {"by Id", 8, {"2"}, "2", "本店", 0},
        {"by two digits", 8, {"1", "2"}, "12", "ひまわり駅前", 0},
        {"by Id with zeros", 8, {"0", "2", "0"}, "20", "Ace", 0},
        {"by name", 8, {"本"}, "2", "本店", 0},
        {"by the name's start, as an input method commits it", 8, {"ひ", "ま"}, "12", "ひまわり駅前", 0},
        {"letters in either case", 8, {"a", "C"}, "20", "Ace", 0},
        {"no match beeps and keeps the pick", 8, {"駅", "x"}, "1", "駅前店", 1},
        {"backspace takes back a character", 8, {"1", "2", "\b"}, "1", "駅前店", 0},
        {"machines", 10, {"海"}, "7", "海物語", 0},
        {"nothing matches", 10, {"9"}, "", "", 1},
    };
    // When nothing matches, both cells are empty and the combo shows (不明).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryGrid& g = Open();
        g.MoveSel(c.col, 1);
        for (const std::string& k : c.keys) g.IGrid_KeyPress(k);
        EXPECT_EQ(g.Cell(1, c.col - 1), c.id);
        EXPECT_EQ(g.Cell(1, c.col), c.name);
        EXPECT_EQ(Beeps(), c.beeps);
        EXPECT_EQ(g.ComboItems()[size_t(g.ComboIndex())], *c.name ? c.name : "(不明)");
        // A new cell starts a new pick.
        g.MoveSel(c.col, 2);
        EXPECT_EQ(g.PickTyped(), "");
    }
}

// The paste writes 0 and (不明) into a row with no amounts; moving onto the name cell empties both.
TEST_F(EntryGridTest, UnknownChoiceOnARowWithoutBalanceEmptiesIdAndName) {
    EntryGrid& g = Open();
    Put(1, {"", "", "", "", "", "", "", "0", "(不明)"});
    g.MoveSel(8, 1);
    EXPECT_EQ(g.Cell(1, 7), "");
    EXPECT_EQ(g.Cell(1, 8), "");
}

// Index 1 is the first machine; index 0, (不明), empties Id and name on this row without amounts,
// and the current cell stays on the name.
TEST_F(EntryGridTest, ChoosingAnEntryWritesItsIdAndName) {
    EntryGrid& g = Open();
    g.MoveSel(10, 3);
    g.ICombo_Click(1);
    EXPECT_EQ(g.Cell(3, 9), "7");
    EXPECT_EQ(g.Cell(3, 10), "海物語");
    EXPECT_EQ(g.Col(), 10);
    g.ICombo_Click(0);
    EXPECT_EQ(g.Cell(3, 9), "");
    EXPECT_EQ(g.Cell(3, 10), "");
}

// After the store editor's change the shown list and its generation change, and StoreIds lists the
// Ids in combo order. The machine editor's notice must not rebuild the store list, though the
// generation may still move.
TEST_F(EntryGridTest, MasterEditedRefreshesTheShownList) {
    EntryGrid& g = Open();
    g.MoveSel(8, 1);
    const uint64_t generation = g.ComboGeneration();
    app.StoreList.Append({3, "新店"});
    g.MasterEdited(ComboList::Stores);
    EXPECT_EQ(g.ComboItems().back(), "新店");
    EXPECT_NE(g.ComboGeneration(), generation);
    EXPECT_EQ(g.StoreIds(), (IdArray{0, 1, 2, 3, 0}));
    // The machine editor leaves the store list as it is shown.
    const uint64_t now = g.ComboGeneration();
    g.MasterEdited(ComboList::Machines);
    g.MoveSel(8, 1);
    EXPECT_EQ(g.ComboItems().size(), 4u);
    EXPECT_GE(g.ComboGeneration(), now);
}

// ---- Rows, clipboard ---------------------------------------------------------------

TEST_F(EntryGridTest, CopyPutsTheSelectionAsBlockTextWithBackslashMoney) {
    EntryGrid& g = Open({Play(1999, 7, 19, 0, 500), Play(1999, 7, 20, 100, 0), Play(1999, 7, 21, 0, 0)});
    g.SelectFromView(2, 0, CellRect{2, 3, 0, 2});
    g.HCopy_Click();
    EXPECT_EQ(fx.clipboard.text, "1999\t7\t20\r1999\t7\t21");
    g.SelectFromView(1, 6, CellRect{1, 2, 6, 6});
    g.HCopy_Click();
    EXPECT_EQ(fx.clipboard.text, "\\500\r-\\100");
}

// Cut empties the amounts but does not recompute, so the balance keeps \200.
TEST_F(EntryGridTest, CutEmptiesTheSelectionWithoutRecomputing) {
    EntryGrid& g = Open({Play(1999, 7, 20, 100, 300)});
    g.SelectFromView(1, 4, CellRect{1, 1, 4, 5});
    g.ECut_Click();
    EXPECT_EQ(fx.clipboard.text, "100\t300");
    EXPECT_EQ(g.Cell(1, 4), "");
    EXPECT_EQ(g.Cell(1, 5), "");
    EXPECT_EQ(g.Cell(1, 6), "\\200");
}

// grows is the rows added beyond the six the grid opens with, selection the expected selection
// after the paste, and cells the triples (row, column, text) to check.
struct PasteCase {
    const char* name;
    std::string text;
    int32_t row;
    int col;
    int32_t grows;
    CellRect selection;
    std::vector<std::tuple<int32_t, int, std::string>> cells;
};

// In every case grows equals the number of line breaks in the text, whatever form they take. Cells
// the text does not reach, and columns past index 21, keep their keep; an empty field between tabs
// empties its cell. In the last case the machine name keeps the wave dash while the comment takes
// the full-width form.
TEST_F(EntryGridTest, PasteTable) {
    const PasteCase cases[] = {
        {"CR LF rows",
         "1999\t7\t20\r\n1999\t7\t21\r\n",
         4,
         0,
         2,
         {4, 6, 0, 2},
         {{4, 0, "1999"}, {4, 2, "20"}, {5, 1, "7"}, {5, 2, "21"}, {4, 4, "keep"}, {6, 0, ""}}},
        {"lone LF rows",
         "a\tb\nc\td\ne",
         2,
         4,
         2,
         {2, 4, 4, 5},
         {{2, 4, "a"}, {2, 5, "b"}, {3, 4, "c"}, {3, 5, "d"}, {4, 4, "e"}, {4, 5, "keep"}}},
        {"CR rows", "x\ry", 1, 11, 1, {1, 2, 11, 11}, {{1, 11, "x"}, {2, 11, "y"}}},
        {"no row end", "a\tb\tc", 1, 15, 0, {1, 1, 15, 17}, {{1, 15, "a"}, {1, 16, "b"}, {1, 17, "c"}}},
        {"empty clipboard", "", 3, 2, 0, {3, 3, 2, 2}, {{3, 2, ""}, {3, 4, "keep"}}},
        {"wider than the grid",
         "1\t2\t3\t4\r\n",
         2,
         19,
         1,
         {2, 3, 19, 21},
         {{2, 19, "1"}, {2, 20, "2"}, {2, 21, "3"}, {3, 19, "keep"}}},
        {"short row keeps the rest",
         "a\tb\r\nc\r\n",
         1,
         0,
         2,
         {1, 3, 0, 1},
         {{1, 0, "a"}, {1, 1, "b"}, {2, 0, "c"}, {2, 1, "keep"}}},
        {"comments in the form the file gives back",
         "x〜\ty〜\r\n\tz〜\r\n",
         1,
         10,
         2,
         {1, 3, 10, 11},
         {{1, 10, "x〜"}, {1, 11, "y～"}, {2, 10, ""}, {2, 11, "z～"}, {3, 11, "keep"}}},
    };
    // Rows 1 to 5 are filled with keep first, so the checks can tell cells a paste left alone from
    // cells it emptied. The current cell stays at the paste's origin.
    for (const PasteCase& c : cases) {
        EntryGrid& g = Open();
        for (int32_t r = 1; r <= 5; ++r) Put(r, std::vector<std::string>(entry::kColumnCount, "keep"));
        g.MoveSel(c.col, c.row);
        fx.clipboard.text = c.text;
        g.EPaste_Click();
        EXPECT_EQ(g.RowCount(), 6 + c.grows) << c.name;
        EXPECT_EQ(g.Selection(), c.selection) << c.name;
        EXPECT_EQ(g.Row(), c.row) << c.name;
        EXPECT_EQ(g.Col(), c.col) << c.name;
        for (const auto& [r, col, text] : c.cells) EXPECT_EQ(g.Cell(r, col), text) << c.name << " " << r << "," << col;
    }
}

// Pasting a copied block over empty rows gives the same texts, computed weekday and balance
// included.
TEST_F(EntryGridTest, CopyThenPasteGivesTheSameCells) {
    EntryGrid& g = Open({Play(1999, 7, 20, 100, 300, 1, 7, "a b"), Play(2000, 1, 2, 5, 0, 2, 7, "")});
    g.SelectFromView(1, 0, CellRect{1, 2, 0, 11});
    g.HCopy_Click();
    const auto first = RowTexts(1), second = RowTexts(2);
    g.MoveSel(0, 4);
    g.EPaste_Click();
    EXPECT_EQ(RowTexts(4), first);
    EXPECT_EQ(RowTexts(5), second);
}

// An empty row is put in at the current row and the rows below move down; the current cell stays
// where it was.
TEST_F(EntryGridTest, InsertRowMovesTheRowsDown) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0), Play(1999, 7, 21, 1, 0)});
    g.MoveSel(4, 2);
    g.EGyouInsert_Click();
    EXPECT_EQ(g.RowCount(), 9);
    EXPECT_EQ(RowTexts(2), std::vector<std::string>(entry::kColumnCount));
    EXPECT_EQ(g.Cell(3, 2), "21");
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 4);
}

// The selection covers rows 1 to 3, but only current row 2 goes. Cancel keeps it; the next call,
// answered by the fake's default, removes it.
TEST_F(EntryGridTest, DeleteRowAsksAndRemovesOnlyTheCurrentRow) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0), Play(1999, 7, 21, 1, 0), Play(1999, 7, 22, 1, 0)});
    g.SelectFromView(2, 0, CellRect{1, 3, 0, 3});
    fx.dialogs.SetNextAnswer(ui::Answer::Cancel);
    g.EGyouDel_Click();
    EXPECT_EQ(g.RowCount(), 9);
    EXPECT_EQ(g.Cell(2, 2), "21");
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "この行を削除します。\r\nよろしいですか。");
    EXPECT_EQ(fx.dialogs.shown[0].caption, "確認");
    EXPECT_EQ(fx.dialogs.shown[0].buttons, ui::Buttons::OKCancel);
    EXPECT_EQ(fx.dialogs.shown[0].icon, ui::Icon::Exclamation);
    g.EGyouDel_Click();  // answered OK
    EXPECT_EQ(g.RowCount(), 8);
    EXPECT_EQ(g.Cell(1, 2), "20");
    EXPECT_EQ(g.Cell(2, 2), "22");
    EXPECT_EQ(g.Row(), 2);
}

// Ten confirmed deletions still leave the heading and one empty row.
TEST_F(EntryGridTest, DeletingTheLastEntryRowKeepsOneEmptyRow) {
    fx.dialogs.allowDefaultAnswers = true;  // every deletion is confirmed
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0)});
    for (int i = 0; i < 10; ++i) g.EGyouDel_Click();
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(RowTexts(1), std::vector<std::string>(entry::kColumnCount));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Cell(0, 0), "年");
}

TEST_F(EntryGridTest, ExplanationMessage) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    EntryGrid& g = Open();
    g.FCSV_Click();
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "Excelや1-2-3からのデータの入出力はｺﾋﾟｰ&ﾍﾟｰｽﾄで簡単に行えます。");
    EXPECT_EQ(fx.dialogs.shown[0].caption, "説明");
    EXPECT_EQ(fx.dialogs.shown[0].buttons, ui::Buttons::OK);
}

// ---- Sorting -----------------------------------------------------------------------

// The exchange sort that swaps neighbours and steps back after each swap.
void ReferenceSort(std::vector<std::vector<std::string>>& rows) {
    auto key = [](const std::vector<std::string>& r) {
        double y = RoundHalfEven(TextValue(r[0])), m = RoundHalfEven(TextValue(r[1])),
               d = RoundHalfEven(TextValue(r[2]));
        return std::tuple(y == 0 ? 9999 : y, m == 0 ? 99 : m, d == 0 ? 99 : d);
    };
    size_t i = 0;
    while (i + 1 < rows.size()) {
        if (key(rows[i]) > key(rows[i + 1])) {
            std::swap(rows[i], rows[i + 1]);
            if (i > 0) --i;
        } else {
            ++i;
        }
    }
}

// Keys: a 1999/7/20, b none, c and e 1999/3/1, d 1998/12/31, f 1999 with no month. Sorted: d, c, e
// (equal, kept in order), a, f, b.
TEST_F(EntryGridTest, SortOrdersByDateWithEmptyPartsLast) {
    EntryGrid& g = Open();
    Put(1, {"1999", "7", "20", "", "a"});
    Put(2, {"", "", "", "", "b"});
    Put(3, {"1999", "3", "1", "", "c"});
    Put(4, {"1998", "12", "31", "", "d"});
    Put(5, {"1999", "3", "1", "", "e"});
    Put(6, {"1999", "", "5", "", "f"});
    g.SortRows();
    std::string order;
    for (int32_t r = 1; r <= 6; ++r) order += g.Cell(r, 4);
    // A row with a year and no month goes after that year's rows with one;
    // the row without a date goes last, before the empty rows behind it.
    EXPECT_EQ(order, "dceafb");
}

// Years and parts include fractions, a negative year, a text that reads as 0 and empty cells; each
// row ends with CR, so the paste grows the grid by n rows. The empty rows after the pasted ones
// are sorted too, so they go into the reference as well.
TEST_F(EntryGridTest, SortMatchesTheExchangeSortOnRandomGrids) {
    std::mt19937 rng(4711);
    const std::vector<std::string> years = {"", "1999", "2000", "1998", "0", "1999.5", "20000", "-1"};
    const std::vector<std::string> parts = {"", "1", "2", "12", "0", "1.5", "x"};
    for (int round = 0; round < 300; ++round) {
        EntryGrid& g = Open();
        const int n = 1 + int(rng() % 40);
        std::vector<std::vector<std::string>> rows;
        std::string block;
        for (int r = 0; r < n; ++r) {
            std::vector<std::string> row(entry::kColumnCount);
            row[0] = years[rng() % years.size()];
            row[1] = parts[rng() % parts.size()];
            row[2] = parts[rng() % parts.size()];
            // Column 11 holds the row's index, so rows with equal keys are told apart and their
            // order is checked.
            row[11] = std::to_string(r);  // tells equal keys apart
            for (int c = 0; c < entry::kColumnCount; ++c) block += (c ? "\t" : "") + row[size_t(c)];
            block += "\r";
            rows.push_back(row);
        }
        fx.clipboard.text = block;
        g.EPaste_Click();
        for (int32_t r = n + 1; r <= g.LastRow(); ++r) rows.push_back(RowTexts(r));
        ReferenceSort(rows);
        g.SortRows();
        for (int32_t r = 1; r <= g.LastRow(); ++r) ASSERT_EQ(RowTexts(r), rows[size_t(r - 1)]) << round << " " << r;
    }
}

TEST_F(EntryGridTest, SwapExchangesWholeRows) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0), Play(2000, 1, 1, 2, 0)});
    const auto a = RowTexts(1), b = RowTexts(2);
    g.Swap(1, 2);
    EXPECT_EQ(RowTexts(1), b);
    EXPECT_EQ(RowTexts(2), a);
}

// ---- Checking and storing -----------------------------------------------------------

TEST_F(EntryGridTest, DataCheckReportsTheFirstBadDateAndMovesThere) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    struct Case {
        std::vector<std::string> cells;
        int32_t row;
    };
    // Each row number is where Put writes the cells: 1999-02-29 on row 3, a year alone on row 2, a
    // month alone on row 4, and year 40000 over the existing play on row 1.
    const Case cases[] = {{{"1999", "2", "29"}, 3}, {{"1999"}, 2}, {{"", "7"}, 4}, {{"40000", "1", "1"}, 1}};
    for (const Case& c : cases) {
        EntryGrid& g = Open({Play(1999, 7, 20, 1, 0)});
        fx.dialogs.shown.clear();
        Put(c.row, c.cells);
        g.MoveSel(5, 5);
        // The check fails on the first bad row, names it in the box and moves the current cell and
        // the selection to column 0 of that row.
        EXPECT_FALSE(g.DataCheck());
        ASSERT_EQ(fx.dialogs.shown.size(), 1u);
        EXPECT_EQ(fx.dialogs.shown[0].text, std::to_string(c.row) + "行目で書き込みエラーが発生しました。");
        EXPECT_EQ(fx.dialogs.shown[0].buttons, ui::Buttons::OK);
        EXPECT_EQ(fx.dialogs.shown[0].icon, ui::Icon::None);
        EXPECT_EQ(fx.dialogs.shown[0].caption, "Ledgo3");
        EXPECT_EQ(g.Row(), c.row);
        EXPECT_EQ(g.Col(), 0);
        EXPECT_EQ(g.Selection(), (CellRect{c.row, c.row, 0, 0}));
    }
}

// Each text is one past its field: int32 for the amounts, int16 for the Ids, and an exponent
// giving infinity. The row is first pasted whole and the one cell then overwritten. A failure
// moves to the offending cell and leaves the stored plays and Corrected as they were.
TEST_F(EntryGridTest, NumbersTooLargeForTheirFieldAreReportedNotWrapped) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    struct Case {
        int col;
        std::string text;
    };
    const Case cases[] = {{4, "3000000000"}, {5, "-2147483649"}, {7, "32768"}, {9, "-40000"}, {4, "1e999"}};
    for (const Case& c : cases) {
        EntryGrid& g = Open({Play(1998, 1, 1, 1, 0)});
        fx.dialogs.shown.clear();
        Put(2, {"1999", "7", "20", "", "100", "100"});
        Put(2, {c.text}, c.col);
        EXPECT_FALSE(g.SaveEntries()) << c.text;
        ASSERT_EQ(fx.dialogs.shown.size(), 1u);
        EXPECT_EQ(fx.dialogs.shown[0].text.rfind("2行目で書き込みエラーが発生しました。", 0), 0u);
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(g.Col(), c.col);
        EXPECT_EQ(app.Plays.ListCount(), 1);
        EXPECT_FALSE(app.Settings.Corrected);
    }
    // The largest values that fit are stored as they are.
    EntryGrid& g = Open();
    // The bounds themselves fit and are stored as they are.
    Put(1, {"1999", "7", "20", "", "2147483647", "-2147483648", "", "32767", "", "-32768"});
    EXPECT_TRUE(g.SaveEntries());
    ASSERT_EQ(app.Plays.ListCount(), 1);
    EXPECT_EQ(app.Plays.Records()[0], Play(1999, 7, 20, 2147483647, -2147483648, 32767, -32768));
}

// A stored comment holding what a damaged file decodes to is refused on OK, the current cell goes
// to the comment, and the stored play keeps its text.
TEST_F(EntryGridTest, OkRefusesACommentTheFileCannotHold) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0, 0, 0, "壊れ\xEF\xBF\xBD")});
    EXPECT_FALSE(g.SaveEntries());
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text.rfind("1行目で書き込みエラーが発生しました。", 0), 0u);
    EXPECT_EQ(g.Col(), 11);
    EXPECT_EQ(app.Plays.Records()[0].DComment, "壊れ\xEF\xBF\xBD");
}

// Rows without a date or without either amount are dropped; the rest are stored in date order,
// with two plays on one day kept in grid order.
TEST_F(EntryGridTest, SaveStoresDatedRowsWithAmountsInDateOrder) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1, 0)});
    Put(1, {"2000", "1", "5", "", "300", "0", "", "55", "", "7", "", "後"});
    Put(2, {"1999", "7", "20", "", "", ""});       // no amounts: dropped
    Put(3, {"", "", "", "", "100", "200"});        // no date: dropped
    Put(4, {"1999", "3", "1", "", "0.4", "1.5"});  // 0 and 2 after rounding
    Put(5, {"1999", "3", "1", "", "5", "0", "", "1", "", "", "", "同日二台目"});
    EXPECT_TRUE(g.SaveEntries());
    EXPECT_TRUE(fx.dialogs.shown.empty());
    const std::vector<PlayRecord> expected = {Play(1999, 3, 1, 0, 2), Play(1999, 3, 1, 5, 0, 1, 0, "同日二台目"),
                                              Play(2000, 1, 5, 300, 0, 55, 7, "後")};
    EXPECT_EQ(app.Plays.Records(), expected);
    EXPECT_TRUE(app.Settings.Corrected);
    // Total return less total investment: 0 less 300, plus 2 less 0, plus 0 less 5, gives -303.
    EXPECT_EQ(app.Settings.Kingaku, -303);
}

// May holds 20000 already; the new 15000 makes 35000 against the 30000 limit, 5000 over, told
// once.
TEST_F(EntryGridTest, OkTellsWhichBudgetLimitsTheNewPlaysPassOnce) {
    app.Settings.Budget = {0, 0, 30000, 0};
    EntryGrid& g = Open({Play(2024, 5, 3, 20000, 0)});
    Put(2, {"2024", "5", "10", "", "15000", "0"});
    fx.dialogs.SetNextAnswer(ui::Answer::OK);
    EXPECT_TRUE(g.SaveEntries());
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "2024年5月の投資が予算を超えました：\n　¥35,000（予算 ¥30,000、¥5,000 超過）");
    EXPECT_EQ(fx.dialogs.shown[0].buttons, ui::Buttons::OK);
    EXPECT_EQ(app.Plays.ListCount(), 2);  // stored either way

    // More plays in a month already over: nothing more to tell.
    EntryGrid& again = Open(app.Plays.Records());
    Put(3, {"2024", "5", "20", "", "1000", "0"});
    EXPECT_TRUE(again.SaveEntries());
    EXPECT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(app.Plays.ListCount(), 3);
}

// OK recounts Settings from the plays rather than keeping the old values: one win, one loss, and
// 4000 less 3000 gives 1000.
TEST_F(EntryGridTest, OkOnAnUnchangedGridStoresTheSamePlaysAndSetsCorrected) {
    const std::vector<PlayRecord> plays = {Play(1999, 7, 20, 1000, 5000, 1, 7, "a, b ～"),
                                           Play(2000, 2, 29, 3000, 0, 99, 0, "")};
    EntryGrid& g = Open(plays);
    app.Settings.Kachi = 9;
    EXPECT_TRUE(g.SaveEntries());
    EXPECT_EQ(app.Plays.Records(), plays);
    EXPECT_TRUE(app.Settings.Corrected);
    EXPECT_EQ(app.Settings.Kachi, 1);
    EXPECT_EQ(app.Settings.Make, 1);
    EXPECT_EQ(app.Settings.Kingaku, 1000);
}

// EDel_Click empties the selected cells; OK then stores no plays and sets every count and the
// total to 0.
TEST_F(EntryGridTest, AnEmptyGridStoresNoPlays) {
    EntryGrid& g = Open({Play(1999, 7, 20, 1000, 0)});
    g.SelectFromView(1, 0, CellRect{1, g.LastRow(), 0, 11});
    g.EDel_Click();
    EXPECT_TRUE(g.SaveEntries());
    EXPECT_EQ(app.Plays.ListCount(), 0);
    EXPECT_TRUE(app.Settings.Corrected);
    EXPECT_EQ(app.Settings.Make + app.Settings.Kachi + app.Settings.Wake, 0);
    EXPECT_EQ(app.Settings.Kingaku, 0);
}

// The appender fails on its third call: the two opening plays are taken, and the row put at 3
// fails. The box names row 3, and the stored plays and Corrected stay as they were.
TEST_F(EntryGridTest, AFailureWhileBuildingTheTableLeavesThePlaysAsTheyWere) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    const std::vector<PlayRecord> before = {Play(1990, 1, 1, 1, 0), Play(1990, 1, 2, 1, 0)};
    EntryGrid& g = Open(before);
    Put(3, {"1999", "7", "20", "", "5"});
    int calls = 0;
    g.SetPlayAppender([&calls](std::vector<PlayRecord>& table, PlayRecord&& p) {
        if (++calls == 3) return false;
        table.push_back(std::move(p));
        return true;
    });
    EXPECT_FALSE(g.SaveEntries());
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "3行目で書き込みエラーが発生しました。");
    EXPECT_EQ(app.Plays.Records(), before);
    EXPECT_FALSE(app.Settings.Corrected);
}

}  // namespace

// ---- The play's details ---------------------------------------------------------

namespace details {

// Sets the current cell and types a text into it, as a person would.
void TypeInto(EntryGrid& g, int32_t row, int col, const std::string& text) {
    // Moving the selection first makes the first typed key replace the cell.
    g.MoveSel(col, row);
    g.TypeText(text);
}

}  // namespace details

// Full-width digits and colon read as 22:00, and 130 reads as 1:30; with both times the time
// played is 210 minutes, 3:30.
TEST_F(EntryGridTest, PlayedFollowsTheTwoTimesAndIsTypedOnlyWithoutThem) {
    EntryGrid& g = Open();
    Put(1, {"2024", "5", "4", "", "20000", "8000"});
    details::TypeInto(g, 1, entry::kColStart, "２２：００");
    EXPECT_EQ(g.Cell(1, entry::kColPlayed), "");  // one time alone gives nothing
    details::TypeInto(g, 1, entry::kColEnd, "130");
    EXPECT_EQ(g.Cell(1, entry::kColPlayed), "3:30");  // past midnight
    // Computed now: typing there beeps like the balance column.
    g.MoveSel(entry::kColPlayed, 1);
    EXPECT_EQ(g.Box(), InputBox::None);
    g.TypeText("5");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(g.Cell(1, entry::kColPlayed), "3:30");
    // Without times it is typed.
    details::TypeInto(g, 2, entry::kColPlayed, "5.5");
    EXPECT_EQ(g.Box(), InputBox::Text);
    EXPECT_EQ(g.Cell(2, entry::kColPlayed), "5.5");
    // Tab walks the details; from the comment it goes on to the next row as before.
    g.MoveSel(entry::kColComment, 2);
    g.IGrid_KeyPress("\t");
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 0);
    // From the end time, two tabs reach the kind name, a combo.
    g.MoveSel(entry::kColEnd, 1);
    g.IGrid_KeyPress("\t");
    g.IGrid_KeyPress("\t");
    EXPECT_EQ(g.Col(), entry::kColKindName);
    EXPECT_EQ(g.Box(), InputBox::Combo);
}

TEST_F(EntryGridTest, OkStoresTheDetailsAndRefusesATimeItCannotRead) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    app.KindList.Replace(UsualKinds());
    struct Case {
        std::vector<std::string> details;  // 開始, 終了, 稼働, 種別ID from column 12
        int badCol;                        // -1: stored
        int16_t start, end, minutes, kind;
    };
    // 22 reads as 22:00; a start with 2.5 hours played gives 150 minutes and leaves the end at -1;
    // with both times a typed 1:00 gives way to the 480 the times give. Unreadable or out-of-range
    // texts fail on their own column.
    const std::vector<Case> cases = {
        {{"10:00", "18:00", "", "1"}, -1, 600, 1080, 480, 1},
        {{"22", "1:30", "", ""}, -1, 1320, 90, 210, 0},
        {{"", "", "5:30", "3"}, -1, -1, -1, 330, 3},
        {{"9:30", "", "2.5", ""}, -1, 570, -1, 150, 0},  // a start and the time played
        {{"", "", "", ""}, -1, -1, -1, 0, 0},
        {{"10:00", "18:00", "1:00", ""}, -1, 600, 1080, 480, 0},  // the times decide
        {{"25:00", "", "", ""}, entry::kColStart, 0, 0, 0, 0},
        {{"10:00", "夜", "", ""}, entry::kColEnd, 0, 0, 0, 0},
        {{"", "", "25", ""}, entry::kColPlayed, 0, 0, 0, 0},
        {{"", "", "abc", ""}, entry::kColPlayed, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details[0] + "|" + c.details[1] + "|" + c.details[2]);
        EntryGrid& g = Open({Play(1998, 1, 1, 1, 0)});
        fx.dialogs.shown.clear();
        Put(2, {"2024", "5", "4", "", "20000", "8000"});
        Put(2, c.details, entry::kColStart);
        if (c.badCol >= 0) {
            EXPECT_FALSE(g.SaveEntries());
            ASSERT_EQ(fx.dialogs.shown.size(), 1u);
            // The failure text names the row and is followed by a full-width parenthesis with the
            // detail.
            EXPECT_EQ(fx.dialogs.shown[0].text.rfind("2行目で書き込みエラーが発生しました。（", 0), 0u);
            EXPECT_EQ(g.Row(), 2);
            EXPECT_EQ(g.Col(), c.badCol);
            EXPECT_EQ(app.Plays.ListCount(), 1);
            continue;
        }
        ASSERT_TRUE(g.SaveEntries());
        ASSERT_EQ(app.Plays.ListCount(), 2);
        const PlayRecord& p = app.Plays.Records()[1];
        EXPECT_EQ(p.DStart, c.start);
        EXPECT_EQ(p.DEnd, c.end);
        EXPECT_EQ(p.DMinutes, c.minutes);
        EXPECT_EQ(p.DKId, c.kind);
    }
}

TEST_F(EntryGridTest, DetailsStayWithTheirPlayThroughSortInsertDeleteAndPaste) {
    fx.dialogs.allowDefaultAnswers = true;  // every deletion is confirmed
    app.KindList.Replace(UsualKinds());
    // Gives a play times, minutes from MinutesBetween, a kind, and spins and jackpots derived from
    // the start and the kind, so every detail field differs from play to play.
    auto with = [](PlayRecord p, int16_t start, int16_t end, int16_t kind) {
        p.DStart = start;
        p.DEnd = end;
        p.DMinutes = MinutesBetween(start, end);
        p.DKId = kind;
        p.DSpins = start / 2;
        p.DJackpots = kind - 1;
        return p;
    };
    const std::vector<PlayRecord> plays = {with(Play(2024, 5, 3, 1000, 0, 0, 0, "a"), 600, 720, 1),
                                           with(Play(2024, 5, 1, 2000, 0, 0, 0, "b"), 1320, 60, 2),
                                           Play(2024, 5, 2, 3000, 0, 0, 0, "c")};
    // The sort gives b, c, a; inserting at row 2 gives b, empty, c, a; deleting row 1 leaves
    // empty, c, a. Row 3 (a) is copied and pasted at row 5.
    EntryGrid& g = Open(plays);
    g.SortRows();
    g.MoveSel(0, 2);
    g.EGyouInsert_Click();
    g.MoveSel(0, 1);
    g.EGyouDel_Click();  // b goes; the inserted empty row stays first
    // Rows now: c, a. A copy of a, details and all, pasted below them.
    g.SelectFromView(3, 0, CellRect{3, 3, 0, entry::kColumnCount - 1});
    g.HCopy_Click();
    g.MoveSel(0, 5);
    g.EPaste_Click();
    ASSERT_TRUE(g.SaveEntries());
    // OK drops the empty rows and stores c, a and the pasted a, each with its details.
    const std::vector<PlayRecord> expected = {plays[2], plays[0], plays[0]};
    EXPECT_EQ(app.Plays.Records(), expected);
}

TEST_F(EntryGridTest, CountsAreTypedAndTheWorthFollowsTheRow) {
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    app.KindList.Replace(UsualKinds());
    app.MachineSpecs.Set({7, 20000, 1000, 0});   // 1/200, 1,000 balls
    app.MachineSpecs.Set({8, 0, 0, 10500});      // 105 %
    EntryGrid& g = Open();
    Put(1, {"2024", "5", "4", "", "20000", "25000", "", "1", "", "7"});
    g.MoveSel(entry::kColKindName, 1);
    g.ICombo_Click(1);  // 4円パチンコ
    details::TypeInto(g, 1, entry::kColSpins, "１０００");
    // 1000 spins on 20000 yen gives 50.0 per 1000 yen.
    EXPECT_EQ(g.Cell(1, entry::kColSpinRate), "50.0");
    EXPECT_EQ(g.Cell(1, entry::kColWork), "");  // the jackpots are not there yet
    details::TypeInto(g, 1, entry::kColJackpots, "7");
    // 5 jackpots were due, 7 came: 2 × 1,000 balls × 4円 of luck out of +5,000.
    EXPECT_EQ(g.Cell(1, entry::kColLuck), "\\8,000");
    EXPECT_EQ(g.Cell(1, entry::kColWork), "-\\3,000");
    // Another amount, another machine, another kind: each counts at once.
    details::TypeInto(g, 1, entry::kColKaishuu, "20000");
    EXPECT_EQ(g.Cell(1, entry::kColWork), "-\\8,000");
    g.MoveSel(entry::kColKindName, 1);
    g.ICombo_Click(3);  // 20円スロット: the machine has no payout rate
    EXPECT_EQ(g.Cell(1, entry::kColWork), "");
    EXPECT_EQ(g.Cell(1, entry::kColLuck), "");
    // The pasted machine Id is not counted until a choice recounts the row, so the kind is chosen
    // again.
    Put(1, {"8"}, entry::kColMachineId);  // a pasted Id counts from the next choice
    g.MoveSel(entry::kColKindName, 1);
    g.ICombo_Click(3);
    // 1,000 games at 105 % on 20円 等価: 3,000 medals × 1円 = +3,000 worth, the even result −3,000 of luck.
    EXPECT_EQ(g.Cell(1, entry::kColWork), "\\3,000");
    EXPECT_EQ(g.Cell(1, entry::kColLuck), "-\\3,000");
    g.MoveSel(entry::kColMachineName, 1);
    g.ICombo_Click(0);
    EXPECT_EQ(g.Cell(1, entry::kColWork), "");  // no machine chosen
    // The computed cells are not typed into.
    g.MoveSel(entry::kColWork, 1);
    EXPECT_EQ(g.Box(), InputBox::None);
    // A スペック given in the machine editor counts at once, on the rows made so far and the rest.
    g.MoveSel(entry::kColMachineName, 1);
    g.ICombo_Click(1);  // 海物語 (Id 7), 1/200 with 1,000 balls
    g.MoveSel(entry::kColKindName, 1);
    g.ICombo_Click(1);  // 4円パチンコ: 1,000 spins, 7 jackpots, 20,000 in and out
    EXPECT_EQ(g.Cell(1, entry::kColWork), "-\\8,000");
    // 10 jackpots due, 7 came: 3 short times 1000 balls times 4 yen is -12000 of luck, and a
    // balance of 0 less that gives 12000 worth.
    app.MachineSpecs.Set({7, 10000, 1000, 0});  // now 1/100: 10 were due, 7 came
    g.MasterEdited(ComboList::Machines);
    EXPECT_EQ(g.Cell(1, entry::kColLuck), "-\\12,000");
    EXPECT_EQ(g.Cell(1, entry::kColWork), "\\12,000");

    // OK keeps the counts, or names the row of one it cannot read.
    struct Case {
        std::string spins, jackpots;
        int badCol;  // -1: stored
        int32_t storedSpins, storedJackpots;
    };
    // Empty counts are stored as -1 and 0 as 0; 999999 spins and 9999 jackpots are accepted, while
    // one more spin, a negative, a fraction or a text fail with the count note on their column.
    const std::vector<Case> cases = {
        {"1000", "7", -1, 1000, 7},      {"", "", -1, -1, -1},       {"0", "", -1, 0, -1},
        {"999999", "9999", -1, 999999, 9999}, {"1000000", "", entry::kColSpins, 0, 0},
        {"-5", "", entry::kColSpins, 0, 0}, {"10.5", "", entry::kColSpins, 0, 0},
        {"100", "x", entry::kColJackpots, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spins + "|" + c.jackpots);
        EntryGrid& h = Open();
        fx.dialogs.shown.clear();
        Put(1, {"2024", "5", "4", "", "20000", "8000"});
        Put(1, {c.spins, c.jackpots}, entry::kColSpins);
        if (c.badCol >= 0) {
            EXPECT_FALSE(h.SaveEntries());
            ASSERT_EQ(fx.dialogs.shown.size(), 1u);
            EXPECT_NE(fx.dialogs.shown[0].text.find(entry::kCountNote), std::string::npos);
            EXPECT_EQ(h.Col(), c.badCol);
            continue;
        }
        ASSERT_TRUE(h.SaveEntries());
        ASSERT_EQ(app.Plays.ListCount(), 1);
        EXPECT_EQ(app.Plays.Records()[0].DSpins, c.storedSpins);
        EXPECT_EQ(app.Plays.Records()[0].DJackpots, c.storedJackpots);
    }
}

// The kind combo is (不明) followed by the usual kinds, so index 3 is 20円スロット, kind 3, which OK
// stores as the play's kind.
TEST_F(EntryGridTest, TheKindIsChosenLikeTheStore) {
    app.KindList.Replace(UsualKinds());
    EntryGrid& g = Open({Play(2024, 5, 3, 1000, 0)});
    g.MoveSel(entry::kColKindName, 1);
    EXPECT_EQ(g.ComboShown(), ComboList::Kinds);
    ASSERT_EQ(g.ComboItems().size(), 5u);
    EXPECT_EQ(g.ComboItems()[0], "(不明)");
    EXPECT_EQ(g.ComboItems()[3], "20円スロット");
    g.ICombo_Click(3);
    EXPECT_EQ(g.Cell(1, entry::kColKindId), "3");
    EXPECT_EQ(g.Cell(1, entry::kColKindName), "20円スロット");
    ASSERT_TRUE(g.SaveEntries());
    EXPECT_EQ(app.Plays.Records()[0].DKId, 3);
}
