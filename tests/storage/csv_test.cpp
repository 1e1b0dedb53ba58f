// CSV files: the writer against the splitter, the encodings and separators
// spreadsheets use, the files Calc and Excel write, and every refused file
// with the line it names.
#include <csv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "storage/cp932.h"
#include "storage/csv.h"
#include "storage/csv_import.h"
#include "storage/csv_same.h"
#include "storage/file_io.h"

namespace {

using storage::CsvImport;
using storage::CsvRow;

// Reads a fixture from the csv folder under the LEDGO_FIXTURES directory. A failed read is
// recorded as a test failure that names the file. The bytes are still returned, so the calling
// test goes on and fails on its own checks.
std::string Fixture(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(storage::ReadFileBytes(std::string(LEDGO_FIXTURES) + "/csv/" + name, bytes)) << name;
    return bytes;
}

// Turns each record of the split into its row of fields, in record order, so tests can compare
// plain vectors of strings.
std::vector<CsvRow> Fields(const storage::CsvSplit& split) {
    std::vector<CsvRow> rows;
    for (const storage::CsvRecord& r : split.records) rows.push_back(split.Fields(r));
    return rows;
}

// ---- writing -------------------------------------------------------------------

TEST(CsvWrite, MarkLineEndsAndQuotingAsSpreadsheetsExpect) {
    // The writer's output for these rows is pinned byte for byte. It starts with the UTF-8 mark
    // and ends every row with CRLF. A field is quoted for a comma, a quote, a line break or a
    // leading blank. Inner quotes are doubled and an inner CRLF is kept as it is. "-7500" and the
    // empty last field stay bare.
    const std::string text = storage::CsvText({"年", "コメント"}, {{"2024", "a,b"},
                                                                   {"1", "say \"hi\""},
                                                                   {"2", "two\r\nlines"},
                                                                   {"3", " padded"},
                                                                   {"-7500", ""}});
    EXPECT_EQ(text,
              "\xEF\xBB\xBF"
              "年,コメント\r\n"
              "2024,\"a,b\"\r\n"
              "1,\"say \"\"hi\"\"\"\r\n"
              "2,\"two\r\nlines\"\r\n"
              "3,\" padded\"\r\n"
              "-7500,\r\n");
}

// Whatever the fields hold, splitting what the writer wrote gives them back
// (with the guard against formulas taken off, as the import does).
TEST(CsvWrite, SplittingTheWrittenTextGivesTheFieldsBack) {
    // A fixed seed makes every round repeatable, so a failing text can be reproduced from the
    // message.
    std::mt19937 rng(7);
    // The pieces mix separators, quotes, both line ends, blanks, a kanji word, a backslash and
    // every character that can start a formula. The guard and its removal are exercised along with
    // the quoting.
    const std::vector<std::string> pieces = {"a",   ",", "\"", "\r\n", "\n", " ", "\t", "確変", "\\",
                                             "x y", "",  "0",  "=",    "-",  "'", "@",  "+"};
    for (int round = 0; round < 200; ++round) {
        // Between 1 and 5 columns, and below between 1 and 4 rows. Each field gets 0 to 3 pieces,
        // so empty fields and fields made only of separators are common.
        const size_t columns = 1 + rng() % 5;
        CsvRow headings;
        for (size_t c = 0; c < columns; ++c) headings.push_back("h" + std::to_string(c));
        std::vector<CsvRow> rows(1 + rng() % 4, CsvRow(columns));
        for (CsvRow& row : rows) {
            for (std::string& f : row) {
                for (size_t k = rng() % 4; k > 0; --k) f += pieces[rng() % pieces.size()];
            }
            row[0] += "r";  // no row of only empty fields: the reader skips those
        }
        // The writer always begins with the mark, so decoding its output must report UTF-8 with
        // mark and drop the mark before splitting.
        storage::CsvEncoding enc{};
        const std::string text = storage::DecodeCsvBytes(storage::CsvText(headings, rows), enc);
        EXPECT_EQ(enc, storage::CsvEncoding::Utf8WithMark);
        // The separator is given as ',' rather than guessed. A row of tab-only fields must not
        // change how the text is split.
        const storage::CsvSplit split = storage::SplitCsv(text, ',');
        ASSERT_TRUE(split.ok()) << split.error;
        std::vector<CsvRow> expected = {headings};
        expected.insert(expected.end(), rows.begin(), rows.end());
        std::vector<CsvRow> read = Fields(split);
        // The writer prefixes a "'" to fields that look like formulas. Taking it off here makes
        // the read rows match the fields as generated. The headings are the first expected row.
        for (CsvRow& row : read) {
            for (std::string& f : row) f = std::string(storage::WithoutFormulaGuard(f));
        }
        ASSERT_EQ(read, expected) << text;
    }
}

// The writer's fast paths (words at a time, a whole row at once, its own
// quoting) against the rule written plainly, quoted by libcsv: fields of
// every length around the word sizes with each awkward byte at each place.
TEST(CsvWrite, FastPathsAgreeWithThePlainRule) {
    // The plain rule. A text cell is checked with TextGuarded and any other cell with
    // FormulaGuarded; a guarded field gets a leading "'". The result is quoted only when it starts
    // or ends with a space or tab, or holds a comma, quote, CR or LF. The quoting itself is left
    // to libcsv's csv_write.
    auto plain = [](std::string_view field, bool textCell) {
        std::string g = (textCell ? storage::TextGuarded(field) : storage::FormulaGuarded(field)) ? "'" : "";
        g += field;
        const bool blankEnd = !g.empty() && (g.front() == ' ' || g.front() == '\t' || g.back() == ' ' ||
                                             g.back() == '\t');
        if (!blankEnd && g.find_first_of(",\"\r\n") == std::string::npos) return g;
        // Room for twice the field plus two covers the worst case, where every byte is a doubled
        // quote and the field gains its two surrounding quotes. csv_write returns the length it
        // wrote, and the resize trims to it.
        std::string quoted(g.size() * 2 + 2, '\0');
        quoted.resize(csv_write(quoted.data(), quoted.size(), g.data(), g.size()));
        return quoted;
    };
    // The seed fields sit on the guard's edges: lone and doubled quotes, signs alone, signed and
    // decimal numbers, yen amounts with backslash and comma.
    std::vector<std::string> fields = {"", "'", "''", "'=", "=1", "-800", "-", "-1.5", "1.", ".5", "+1", "@x",
                                       "'-800", "-1.5.2", "確変", "\\12,345", "-\\7,500"};
    // Lengths count bytes. With the 3-byte kanji, length 4 builds "確確" (6 bytes), and a replaced
    // byte can land inside a character. The writer must then pass broken UTF-8 through without
    // changing it.
    for (const std::string_view base : {"a", "9", "確"}) {
        for (size_t length = 1; length <= 19; ++length) {
            std::string text;
            while (text.size() < length) text += base;
            // Each odd byte replaces the byte at each position rather than being inserted, so
            // every field keeps the length being tested.
            for (const char odd : {',', '"', '\r', '\n', ' ', '\t', '\'', '=', '-', '+', '@', '.', '\x01'}) {
                for (size_t at = 0; at < text.size(); ++at) fields.push_back(text.substr(0, at) + odd + text.substr(at + 1));
            }
            fields.push_back(text);
        }
    }
    std::string expected = "\xEF\xBB\xBF";
    storage::CsvWriter byField;
    storage::CsvWriter byRow;
    // Fields go three to a row, and the last row may be shorter. The byte-at-a-time writer and the
    // whole-row writer get the same rows.
    for (size_t i = 0; i < fields.size(); i += 3) {
        std::vector<std::string_view> row;
        bool text[3] = {};
        for (size_t k = 0; k < 3 && i + k < fields.size(); ++k) {
            row.push_back(fields[i + k]);
            // The text-cell flag alternates with row plus column, so each column switches between
            // text and number cells from one row to the next.
            text[k] = (i / 3 + k) % 2 == 0;
            expected += (k > 0 ? "," : "") + plain(fields[i + k], text[k]);
            if (text[k]) {
                byField.TextField(fields[i + k]);
            } else {
                byField.Field(fields[i + k]);
            }
        }
        expected += "\r\n";
        byField.EndRow();
        // Both writers must give the expected text, mark included. Each one puts the mark at the
        // start of what Take returns.
        byRow.Row(row, std::span<const bool>(text, row.size()));
    }
    EXPECT_EQ(byField.Take(), expected);
    EXPECT_EQ(byRow.Take(), expected);
}

TEST(CsvWrite, PlainAmounts) {
    // Backslash, ¥ and ￥ signs and ASCII thousands commas are dropped, and so are blanks, as in "1
    // ". Other symbols and full-width digits are kept. A lone or cut-off UTF-8 lead byte passes
    // through unchanged rather than being dropped or replaced.
    const std::pair<const char*, const char*> cases[] = {
        {"\\12,345", "12345"}, {"-\\7,500", "-7500"}, {"\\0", "0"}, {"¥1,000", "1000"}, {"", ""}, {"42", "42"},
        {"￥2,000", "2000"}, {"©1", "©1"},  {"１,２", "１２"},  {"\xC2", "\xC2"},  {"1 \xEF\xBF", "1\xEF\xBF"}};
    for (const auto& [shown, plain] : cases) {
        EXPECT_EQ(storage::PlainAmount(shown), plain) << shown;
        // The overload with a scratch buffer gets one that already holds text. Its result must not
        // carry any of it.
        std::string scratch = "left over";
        EXPECT_EQ(storage::PlainAmount(shown, scratch), plain) << shown;
    }
}

// ---- encodings, separators, splitting ------------------------------------------------

TEST(CsvRead, EncodingFromTheBytes) {
    // The CP932 bytes come from the encoder, so this case is the same text as the others in
    // another encoding.
    std::string cp932;
    ASSERT_TRUE(storage::Utf8ToCp932("日付,店名\r\n", cp932));
    const struct {
        std::string bytes;
        storage::CsvEncoding encoding;
    } cases[] = {
        {"\xEF\xBB\xBF日付,店名\r\n", storage::CsvEncoding::Utf8WithMark},
        {"日付,店名\r\n", storage::CsvEncoding::Utf8},
        {cp932, storage::CsvEncoding::Cp932},
        {std::string("\xFF\xFE\xE5\x65\xD8\x4E,\x00\x97\x5E\x0D\x54\r\x00\n\x00", 16), storage::CsvEncoding::Utf16},
        // Without a mark, little- and big-endian: told by the zero bytes of the ASCII.
        {std::string("\xE5\x65\xD8\x4E,\x00\x97\x5E\x0D\x54\r\x00\n\x00", 14), storage::CsvEncoding::Utf16},
        {std::string("\x65\xE5\x4E\xD8\x00,\x5E\x97\x54\x0D\x00\r\x00\n", 14), storage::CsvEncoding::Utf16},
    };
    // Every case must decode to the same UTF-8 text, with any mark removed. Byte order is detected
    // for UTF-16 without a mark too.
    for (const auto& c : cases) {
        storage::CsvEncoding enc{};
        const std::string text = storage::DecodeCsvBytes(c.bytes, enc);
        EXPECT_EQ(enc, c.encoding);
        EXPECT_EQ(text, "日付,店名\r\n");
    }
}

TEST(CsvRead, SeparatorFromTheFirstLineWithOne) {
    // The first line has tabs and no comma, so tab wins. The comma on a later line does not count.
    EXPECT_EQ(storage::GuessDelimiter("年\t月\t日\r\n1,2\t3"), '\t');
    // The title line has no separator, so the next line decides. It has two commas against one
    // tab, and comma is chosen.
    EXPECT_EQ(storage::GuessDelimiter("表題\r\n日付,投資\t回収,店名"), ',');
    // Tabs inside a quoted field are not separators. Only the comma outside the quotes counts.
    EXPECT_EQ(storage::GuessDelimiter("\"a\tb\tc\",d\r\n"), ',');
}

TEST(CsvRead, RecordsKnowTheLineTheyBeginOn) {
    const storage::CsvSplit split = storage::SplitCsv("a,b\r\n\r\n\"x\r\ny\",z\r\n  c , d\n", ',');
    ASSERT_TRUE(split.ok());
    ASSERT_EQ(split.records.size(), 3u);
    EXPECT_EQ(split.records[0].line, 1);
    EXPECT_EQ(split.records[1].line, 3);
    EXPECT_EQ(split.Fields(split.records[1]), (CsvRow{"x\r\ny", "z"}));
    EXPECT_EQ(split.records[2].line, 5);
    EXPECT_EQ(split.Fields(split.records[2]), (CsvRow{"c", "d"}));
}

TEST(CsvRead, QuoteProblemsNameTheirLine) {
    const struct {
        const char* text;
        int32_t line;
        const char* error;
    } cases[] = {
        {"a,b\n1,\"open\n2,3\n", 2, storage::kCsvQuoteOpen},
        {"a,b\n1,2\n3,ab\"c\n", 3, storage::kCsvQuoteMisplaced},
        {"a,b\n\"x\"y,2\n", 2, storage::kCsvQuoteMisplaced},
        {"a,b\n1,\"open\n2,\"3\"x\n", 2, storage::kCsvQuoteOpen},
    };
    for (const auto& c : cases) {
        const storage::CsvSplit split = storage::SplitCsv(c.text, ',');
        EXPECT_EQ(split.errorLine, c.line) << c.text;
        EXPECT_EQ(split.error, c.error) << c.text;
    }
}

// ---- files as spreadsheets write them --------------------------------------------------

struct Lists {
    // Stores 1 and 2 and machine 3 are taken in every test, so new names get Ids from what is
    // left. MonthSet is called in the constructor, so each test gets its calendar prepared the
    // same way.
    SMData stores;
    SMData machines;
    CalcMonth calendar;
    Lists() {
        calendar.MonthSet();
        stores.Append({1, "ダイナム"});
        stores.Append({2, "エスパス"});
        machines.Append({3, "北斗の拳"});
    }
};

// room is how many plays the ledger can still take. By default it is kMaxPlays; a smaller value
// makes the import refuse rows beyond it.
CsvImport Read(const std::string& bytes, const Lists& lists, int32_t room = storage::kMaxPlays) {
    return storage::ReadCsvPlays(bytes, lists.stores, lists.machines, lists.calendar, room);
}

// The arguments go in PlayRecord's order: year, month, day, investment, payout, store Id, machine
// Id, comment.
PlayRecord Play(int16_t y, int16_t m, int16_t d, int32_t in, int32_t out, int16_t s, int16_t k, std::string c) {
    return PlayRecord{y, m, d, in, out, s, k, std::move(c)};
}

// The four plays every fixture holds, with the lists above: マルハン新宿 is
// new and gets the lowest free store Id 3; 海物語 the lowest free machine Id 1.
std::vector<PlayRecord> FixturePlays() {
    // Store 0 in the last play is "no store", shown as "(不明)". The second comment had a line break
    // that became a blank. The third had ASCII quotes that became the full-width ＂.
    return {Play(2024, 5, 3, 10000, 25000, 3, 1, "確変3回, 持ち玉遊技"),
            Play(2024, 5, 4, 20000, 0, 1, 3, "朝イチ 据え置き"),
            Play(2024, 12, 31, 5000, 5000, 3, 3, "＂神台＂だった"),
            Play(2025, 1, 1, 3000, 12000, 0, 1, "")};
}

// The same four plays written in different encodings, separators and date forms must read the
// same. The encoding and separator found must also match the file.
TEST(CsvImportFiles, CalcExcelAndTabSeparatedFilesGiveTheSamePlays) {
    const struct {
        const char* file;
        storage::CsvEncoding encoding;
        char delimiter;
    } cases[] = {
        {"calc_utf8_bom.csv", storage::CsvEncoding::Utf8WithMark, ','},
        {"excel_cp932.csv", storage::CsvEncoding::Cp932, ','},
        {"excel_tab.txt", storage::CsvEncoding::Cp932, '\t'},
        {"kanji_dates.csv", storage::CsvEncoding::Utf8, ','},
    };
    const Lists lists;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CsvImport im = Read(Fixture(c.file), lists);
        ASSERT_TRUE(im.ok()) << im.ErrorText();
        EXPECT_EQ(im.encoding, c.encoding);
        EXPECT_EQ(im.delimiter, c.delimiter);
        std::vector<PlayRecord> plays;
        for (const storage::CsvPlay& p : im.plays) plays.push_back(p.play);
        EXPECT_EQ(plays, FixturePlays());
        EXPECT_EQ(im.newStores, (std::vector<MasterRecord>{{3, "マルハン新宿"}}));
        EXPECT_EQ(im.newMachines, (std::vector<MasterRecord>{{1, "海物語"}}));
        EXPECT_EQ(im.plays[0].storeName, "マルハン新宿");
        EXPECT_EQ(im.plays[3].storeName, "(不明)");
        // The joined lines and the replaced quotes are told, nothing else.
        ASSERT_EQ(im.notes.size(), 2u);
        // Each note carries the line of the play it concerns, so the preview can point at the row.
        EXPECT_EQ(im.notes[0].line, im.plays[1].line);
        EXPECT_EQ(im.notes[0].text, "コメントの改行を空白にしました。");
        EXPECT_EQ(im.notes[1].line, im.plays[2].line);
        EXPECT_EQ(im.notes[1].text, "コメントの保存できない文字を置き換えました。");
    }
}

TEST(CsvImportFiles, LinesCountedAcrossTitleRowsAndQuotedLineBreaks) {
    const CsvImport im = Read(Fixture("excel_cp932.csv"), Lists());
    ASSERT_TRUE(im.ok());
    ASSERT_EQ(im.plays.size(), 4u);
    EXPECT_EQ(im.plays[0].line, 3);  // title, headings, then the first play
    EXPECT_EQ(im.plays[2].line, 6);  // the second play's comment took two lines
    EXPECT_EQ(im.usedColumns, (std::vector<std::string>{"日付", "店名", "台名", "投資", "収支", "メモ"}));
}

// A file with the grid's own headings keeps its Ids where the lists have room.
TEST(CsvImportFiles, GridHeadingsUseTheIdColumnsForNewNames) {
    // New names keep the Ids written in the file's Id columns, 7 and 12, when those are free. The
    // 曜 and 収支 headings are reported as ignored.
    const CsvImport im = Read(Fixture("export_like.csv"), Lists());
    ASSERT_TRUE(im.ok()) << im.ErrorText();
    EXPECT_EQ(im.newStores, (std::vector<MasterRecord>{{7, "マルハン新宿"}}));
    EXPECT_EQ(im.newMachines, (std::vector<MasterRecord>{{12, "海物語"}}));
    // ダイナム and 北斗の拳 are known: the list's Ids win over the file's.
    EXPECT_EQ(im.plays[1].play.DSId, 1);
    EXPECT_EQ(im.plays[1].play.DMId, 3);
    // The last play has no store and keeps Id 0.
    EXPECT_EQ(im.plays[3].play.DSId, 0);
    EXPECT_EQ(im.ignoredColumns, (std::vector<std::string>{"曜", "収支"}));
}

// Store Ids 1, 2 and 4 are taken. A店 gets 3, B店 skips to 5, "a,b" gets 6 and the long name gets 7.
// The long name is cut to 16 CP932 bytes, 8 two-byte characters, which gives "とても長い名前の". "(不明)"
// adds nothing and gives Id 0, and the repeated A店 reuses 3.
TEST(CsvImportFiles, NewNamesTakeTheLowestFreeIdsAndTheEditorsForm) {
    Lists lists;
    lists.stores.Append({4, "既存"});
    const CsvImport im = Read(
        "日付,投資,店名\n2024/1/1,1,A店\n2024/1/2,1,B店\n2024/1/3,1,A店\n2024/1/4,1,\"a,b\"\n"
        "2024/1/5,1,とても長い名前のパチンコ店舗\n2024/1/6,1,(不明)\n",
        lists);
    ASSERT_TRUE(im.ok()) << im.ErrorText();
    EXPECT_EQ(im.newStores, (std::vector<MasterRecord>{{3, "A店"}, {5, "B店"}, {6, "a,b"}, {7, "とても長い名前の"}}));
    EXPECT_EQ(im.plays[2].play.DSId, 3);
    EXPECT_EQ(im.plays[5].play.DSId, 0);
    EXPECT_EQ(im.notes.size(), 1u);  // the shortened name

    // Adding the new entries to a copy of the list leaves the Ids in ascending order. 3 fits
    // between 2 and 4.
    SMData list = lists.stores;
    storage::AddEntries(list, im.newStores);
    std::vector<int16_t> ids;
    for (const MasterRecord& m : list.Records()) ids.push_back(m.DId);
    EXPECT_EQ(ids, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7}));
}

// Two long names that share their first 16 bytes are two stores; the same
// long name again is the first one.
TEST(CsvImportFiles, NamesCutToTheSameSixteenBytesStaySeparate) {
    // "パチンコ駅前本店" is exactly 16 CP932 bytes, so all four names cut to it. The second and third
    // distinct names give up one character (2 bytes) for "~2" and "~3", so they stay within 16
    // bytes and apart. The four long-name rows give three notes, because the repeated name is not
    // noted again.
    Lists lists;
    const CsvImport im = Read(
        "日付,投資,店名\n2024/1/1,1,パチンコ駅前本店ABC\n2024/1/2,1,パチンコ駅前本店XYZ\n"
        "2024/1/3,1,パチンコ駅前本店ABC\n2024/1/4,1,パチンコ駅前本店123\n",
        lists);
    ASSERT_TRUE(im.ok()) << im.ErrorText();
    ASSERT_EQ(im.newStores.size(), 3u);
    EXPECT_EQ(im.newStores[0].DName, "パチンコ駅前本店");
    EXPECT_EQ(im.newStores[1].DName, "パチンコ駅前本~2");
    EXPECT_EQ(im.newStores[2].DName, "パチンコ駅前本~3");
    EXPECT_EQ(im.plays[0].play.DSId, im.plays[2].play.DSId);
    std::vector<int16_t> ids;
    for (const storage::CsvPlay& p : im.plays) ids.push_back(p.play.DSId);
    EXPECT_EQ(std::set<int16_t>(ids.begin(), ids.end()).size(), 3u);
    for (const MasterRecord& m : im.newStores) EXPECT_LE(storage::Cp932Length(m.DName), 16u) << m.DName;
    EXPECT_EQ(im.noteCount, 3u) << "every shortened name is listed in the preview";
}

// A text a spreadsheet would run as a formula is written with a leading "'"
// and read back without it; in a cell that may hold a number (the tables'
// export) plain numbers are left alone, in a text cell (the grid's names and
// comments) they are guarded too; amounts are never touched; the round trip
// is exact.
TEST(CsvImportFiles, FormulaTextsAreGuardedOnExportAndExactOnImport) {
    // A text starting with "'" is guarded when what follows would be: "'=x" and "''+1+" are, while
    // "'plain" and a lone "'" are not. Reading back then takes off just one quote. "-800" is left
    // alone in a number cell but guarded in a text cell.
    const struct {
        std::string text;
        bool guarded;      // in any cell
        bool textGuarded;  // in a text cell
    } cases[] = {
        {"=cmd|' /C calc'!A0", true, true}, {"+81 90", true, true}, {"-あ", true, true},   {"@SUM(A1)", true, true},
        {"'=x", true, true},                {"''+1+", true, true},  {"-800", false, true}, {"'-800", false, true},
        {"plain", false, false},            {"'plain", false, false}, {"1.5", false, false}, {"-", true, true},
        {"+1", true, true},                 {"'", false, false},
    };
    Lists lists;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(storage::FormulaGuarded(c.text), c.guarded);
        EXPECT_EQ(storage::TextGuarded(c.text), c.textGuarded);
        // CsvText writes number cells, so its guard follows the guarded column.
        EXPECT_EQ(storage::CsvText({"店名"}, {{c.text}}).find("'" + c.text) != std::string::npos, c.guarded);
        // The grid's export: amounts as they are, names and comments as text cells.
        storage::CsvWriter w;
        // The headings go in as a whole row. The date and amounts are number cells, and the store
        // name and comment are text cells.
        w.Row({"日付", "投資", "回収", "店名", "コメント"});
        w.Field("2024/5/3");
        w.Field("-800");
        w.Field("100");
        w.TextField(c.text);
        w.TextField(c.text);
        w.EndRow();
        const std::string file = w.Take();
        EXPECT_EQ(file.find("-800,100,") != std::string::npos, true) << "amounts are plain numbers";
        // A guarded text shows up after its comma either bare or inside quotes, depending on
        // whether it also needed quoting.
        EXPECT_EQ(file.find(",'" + c.text) != std::string::npos || file.find(",\"'" + c.text) != std::string::npos,
                  c.textGuarded)
            << file;
        const CsvImport im = Read(file, lists);
        ASSERT_TRUE(im.ok()) << im.ErrorText();
        ASSERT_EQ(im.plays.size(), 1u);
        // The comment reads back exactly as written: the import removes the writer's guard.
        EXPECT_EQ(im.plays[0].play.DComment, c.text);
        // Longer texts are shortened as store names, so only names within the list limit are
        // compared.
        if (storage::Cp932Length(c.text) <= kMaxListNameBytes && c.text != "'") {
            EXPECT_EQ(im.plays[0].storeName, c.text);
        }
    }
    // A tab or a line break first: guarded too (the import makes them blanks, as always).
    EXPECT_TRUE(storage::FormulaGuarded("\tx"));
    EXPECT_TRUE(storage::FormulaGuarded("\rx"));
}

// A file of blank lines reserves nothing per line before a field is seen.
TEST(CsvRead, BlankLinesReserveNothing) {
    // 8 MiB of line ends. Zero capacity shows that neither records nor spans were allocated,
    // because no field ever started.
    const std::string blank(8 * 1024 * 1024, '\n');
    const storage::CsvSplit split = storage::SplitCsv(blank, ',');
    EXPECT_TRUE(split.ok());
    EXPECT_EQ(split.records.capacity(), 0u);
    EXPECT_EQ(split.spans.capacity(), 0u);
    Lists lists;
    // With no record at all, the import refuses the file with the no-data message.
    EXPECT_EQ(Read(blank, lists).error, "ファイルにデータがありません。");
}

// A name that is "(不明)" once its control characters are gone stands for no
// name: the row goes by its own Id, and nothing joins the lists.
TEST(CsvImportFiles, TheUnknownNameHiddenBehindControlCharactersAddsNothing) {
    // Trailing NULs, or a control character inside quotes, hide "(不明)". Once they are stripped,
    // the row falls back on its 店ID column: Id 0 gives no store and Id 2 gives エスパス from the list.
    std::string bytes = "日付,投資,店ID,店名\n";
    bytes += std::string("2024/1/1,1,0,(不明)") + '\0' + '\0' + "\n";
    bytes += std::string("2024/1/2,1,2,(不明)") + '\0' + "\n";
    bytes += std::string("2024/1/3,1,0,\"(不明)") + '\x01' + "\"\n";
    bytes += std::string("2024/1/4,1,2,(不明)") + '\0' + '\0' + "\n";
    const CsvImport im = Read(bytes, Lists());
    ASSERT_TRUE(im.ok()) << im.ErrorText();
    EXPECT_TRUE(im.newStores.empty());
    ASSERT_EQ(im.plays.size(), 4u);
    const std::pair<int16_t, const char*> expected[] = {{0, "(不明)"}, {2, "エスパス"}, {0, "(不明)"}, {2, "エスパス"}};
    for (size_t i = 0; i < im.plays.size(); ++i) {
        EXPECT_EQ(im.plays[i].play.DSId, expected[i].first) << i;
        EXPECT_EQ(im.plays[i].storeName, expected[i].second) << i;
    }
}

TEST(CsvImportFiles, RowsLeftOutAreNotedAndTheRestRead) {
    const CsvImport im = Read("年,月,日,投資,回収\n2024,1,1,100,0\n,,,500,0\n2024,1,2,0,0\n,,,,\n2024,1,3,0,300\n"
                              "合計,,,600,300\n",
                              Lists());
    ASSERT_FALSE(im.ok());  // the totals row's year is not a number
    EXPECT_EQ(im.errorLine, 7);

    const CsvImport ok = Read("年,月,日,投資,回収\n2024,1,1,100,0\n,,,500,0\n2024,1,2,0,0\n,,,,\n2024,1,3,0,300\n",
                              Lists());
    ASSERT_TRUE(ok.ok()) << ok.ErrorText();
    ASSERT_EQ(ok.plays.size(), 2u);
    ASSERT_EQ(ok.notes.size(), 2u);
    EXPECT_EQ(ok.notes[0].line, 3);
    EXPECT_EQ(ok.notes[0].text, "日付がないため読み込みません。");
    EXPECT_EQ(ok.notes[1].line, 4);
}

// ---- refused files --------------------------------------------------------------------

TEST(CsvImportFiles, BadFilesNameTheLineAndWhatIsWrong) {
    std::string manyStores = "日付,投資,店名\n";
    for (int i = 1; i <= 998; ++i) manyStores += "2024/1/1,1,店" + std::to_string(i) + "\n";
    const struct {
        const char* what;
        std::string text;
        std::string error;  // the whole message, line first
    } cases[] = {
        {"no date column", "店名,投資\nA,100\n",
         "1行目: 日付の列が見つかりません。見出しの行に「年」「月」「日」の列か「日付」の列が必要です。"},
        {"Japanese lost to \"?\"", "?,?,?,?,??,??,??,ID,??,ID,??,????\r\n2024,1,2,?,1000,0,-1000,1,???,2,??,\r\n",
         std::string("1行目: ") + storage::kLostJapaneseText},
        {"lost below a title", "Ledgo\n?,??,??\n2024/1/1,1,2\n", std::string("2行目: ") + storage::kLostJapaneseText},
        {"one \"?\" is no sign", "?,a\n1,2\n",
         "1行目: 日付の列が見つかりません。見出しの行に「年」「月」「日」の列か「日付」の列が必要です。"},
        {"no amount column", "日付,店名\n2024/1/1,A\n",
         "1行目: 金額の列が見つかりません。見出しの行に「投資」か「回収」の列が必要です。"},
        {"date the calendar rejects", "日付,投資\n2024/1/1,1\n2023/2/29,1\n",
         "3行目: 日付「2023/2/29」は暦にありません（1950年～2050年の実在する日付が使えます）。"},
        {"year out of range", "年,月,日,投資\n2051,1,1,1\n",
         "2行目: 日付「2051年1月1日」は暦にありません（1950年～2050年の実在する日付が使えます）。"},
        {"date not readable", "日付,投資\n5月3日,1\n",
         "2行目: 日付「5月3日」を読み取れません（2024/5/3、2024-05-03、2024年5月3日の形で）。"},
        {"amount too large", "日付,投資\n2024/1/1,3000000000\n",
         "2行目: 投資「3000000000」は大きすぎて入りません（-2,147,483,648～2,147,483,647）。"},
        {"payout from the balance too large", "日付,投資,収支\n2024/1/1,2000000000,2000000000\n",
         "2行目: 投資と収支から求めた回収が大きすぎて入りません（2,147,483,647まで）。"},
        {"id too large", "日付,投資,店ID\n2024/1/1,1,40000\n",
         "2行目: 店ID「40000」は大きすぎて入りません（-32,768～32,767）。"},
        {"not a number", "日付,投資\n2024/1/1,たくさん\n", "2行目: 投資「たくさん」は数値ではありません。"},
        {"quote left open", "日付,投資,コメント\n2024/1/1,1,\"open\n2024/1/2,2,x\n",
         "2行目: 引用符（\"）が閉じられていません。"},
        {"more than 999 new stores", manyStores, "999行目: 新しい店名「店998」を登録できません。店のID（1～999）に空きがありません。"},
        {"empty file", "", "ファイルにデータがありません。"},
    };
    const Lists lists;  // Ids 1 and 2 are taken: 997 new stores fit
    for (const auto& c : cases) {
        const CsvImport im = Read(c.text, lists);
        EXPECT_FALSE(im.ok()) << c.what;
        EXPECT_EQ(im.ErrorText(), c.error) << c.what;
        // A refused file gives nothing partial: no plays and no new stores.
        EXPECT_TRUE(im.plays.empty() && im.newStores.empty()) << c.what;
    }
}

TEST(CsvImportFiles, NoMoreThanTheLedgerHoldsAltogether) {
    const std::string text = "日付,投資\n2024/1/1,1\n2024/1/2,1\n2024/1/3,1\n";
    EXPECT_TRUE(Read(text, Lists(), 3).ok());
    const CsvImport im = Read(text, Lists(), 2);
    EXPECT_EQ(im.ErrorText(), "4行目: 成績は全部で32,767件までのため、この行から先は入りません。");
}

TEST(CsvImportFiles, NumbersAsSpreadsheetsFormatThem) {
    // Thousands commas in quotes, a ¥ sign with a trailing 円, full-width digits, a backslash yen
    // sign and a date followed by a time are all read. A payout of -300.5 rounds half to even,
    // giving -300.
    const CsvImport im = Read("日付,投資,回収\n2024/1/1,\"10,000\",\"¥2,500円\"\n2024/1/2,１２０００,-300.5\n"
                              "2024/01/03 10:30,\"\\1,000\",0\n",
                              Lists());
    ASSERT_TRUE(im.ok()) << im.ErrorText();
    ASSERT_EQ(im.plays.size(), 3u);
    EXPECT_EQ(im.plays[0].play.DToushi, 10000);
    EXPECT_EQ(im.plays[1].play.DToushi, 12000);
    EXPECT_EQ(im.plays[1].play.DKaishuu, -300);  // halves to even
    EXPECT_EQ(im.plays[0].play.DKaishuu, 2500);
    EXPECT_EQ(im.plays[2].play.DToushi, 1000);
    EXPECT_EQ(im.plays[2].play.DDay, 3);
}

// A play of the file is marked when the ledger or an earlier row of the file
// has it: checked against a plain search on plays drawn from a small set, so
// that repeats are common.
TEST(CsvSame, MarksWhatTheLedgerOrAnEarlierRowHas) {
    // Each drawn field takes one of three values, so equal plays turn up often. The ledger holds 0
    // to 6 plays and the file 0 to 10.
    std::mt19937 random(24);
    auto draw = [&] {
        std::uniform_int_distribution<int> pick(0, 2);
        return PlayRecord{int16_t(2024), int16_t(1 + pick(random)), int16_t(1), int32_t(1000 * pick(random)),
                          int32_t(0), int16_t(pick(random)), int16_t(1), pick(random) == 0 ? "" : "メモ"};
    };
    for (int round = 0; round < 50; ++round) {
        std::vector<PlayRecord> ledger(size_t(round % 7));
        for (PlayRecord& p : ledger) p = draw();
        CsvImport im;
        im.plays.resize(size_t(round % 11));
        for (storage::CsvPlay& p : im.plays) p.play = draw();
        const size_t count = storage::MarkSamePlays(im, ledger);
        size_t marked = 0;
        // The reference search marks a play found in the ledger or equal to an earlier row of the
        // file. The first of two equal file rows is therefore unmarked.
        for (size_t i = 0; i < im.plays.size(); ++i) {
            const PlayRecord& p = im.plays[i].play;
            bool there = std::find(ledger.begin(), ledger.end(), p) != ledger.end();
            for (size_t j = 0; j < i; ++j) there = there || im.plays[j].play == p;
            EXPECT_EQ(im.plays[i].same, there) << round << " " << i;
            marked += im.plays[i].same;
        }
        // The returned count and the samePlays field must both equal the number of marked rows.
        EXPECT_EQ(count, marked);
        EXPECT_EQ(im.samePlays, marked);
    }
    // Any field that differs makes another play, the comment too.
    CsvImport im;
    // Each variant differs from base in exactly one field, the comment included, so no two of the
    // seven are equal.
    const PlayRecord base{2024, 5, 3, 1000, 800, 1, 2, "a"};
    for (PlayRecord p : {base, PlayRecord{2024, 5, 4, 1000, 800, 1, 2, "a"}, PlayRecord{2024, 5, 3, 1001, 800, 1, 2, "a"},
                         PlayRecord{2024, 5, 3, 1000, 801, 1, 2, "a"}, PlayRecord{2024, 5, 3, 1000, 800, 3, 2, "a"},
                         PlayRecord{2024, 5, 3, 1000, 800, 1, 3, "a"}, PlayRecord{2024, 5, 3, 1000, 800, 1, 2, "b"}}) {
        im.plays.push_back(storage::CsvPlay{0, p, "", "", ""});
    }
    // Against an empty ledger nothing is marked. With base in the ledger, only the first row is.
    EXPECT_EQ(storage::MarkSamePlays(im, {}), 0u);
    EXPECT_EQ(storage::MarkSamePlays(im, {base}), 1u);
    EXPECT_TRUE(im.plays[0].same);
}

}  // namespace

namespace {

// A phone app's file: its own headings for the times and the rate.
TEST(CsvImportFiles, TimesAndKindsUnderTheirUsualHeadings) {
    Lists lists;
    KindData kinds;
    // Only the first usual kind is in the list, so other kinds named in a file are new.
    kinds.Replace({UsualKinds()[0]});
    struct Case {
        std::string file;
        std::vector<std::array<int16_t, 4>> details;  // start, end, minutes, kind of each play
        std::vector<MasterRecord> newKinds;
    };
    // Times become minutes after midnight. 10:00 gives 600 and 18:30 gives 1110, 510 minutes
    // apart. 22:00 to 1:30 crosses midnight: 1440 - 1320 + 90 = 210. A duration of 5.5 hours gives
    // 330. When start and end times are given they decide the minutes: 9:00 to 12:00 gives 180 and
    // the 9.9 in 時間 is not used. An absent time is -1, and a row with nothing noted has 0 minutes.
    const std::vector<Case> cases = {
        {"日付,投資,回収,開始時刻,終了時刻,レート\n2024/5/3,1000,0,10:00:00,18:30:00,4円パチンコ\n"
         "2024/5/4,1000,0,22:00,1:30,20円スロット\n",
         {{600, 1110, 510, 1}, {1320, 90, 210, 2}},
         {{2, "20円スロット"}}},
        {"日付,投資,稼働時間,種類\n2024/5/3,1000,5.5,\n2024/5/4,1000,3:30,ジャグラー20円\n",
         {{-1, -1, 330, 0}, {-1, -1, 210, 2}},
         {{2, "ジャグラー20円"}}},
        {"年,月,日,投資,開始,終了,時間,ID,種別\n2024,5,3,1000,2024/05/03 9:00,2024/05/03 12:00,9.9,7,4円パチンコ\n"
         "2024,5,4,1000,,,,9,5円スロット\n",
         {{540, 720, 180, 1}, {-1, -1, 0, 9}},
         {{9, "5円スロット"}}},
        // A 12-hour clock, as a spreadsheet in English or Japanese writes times back.
        {"日付,投資,開始,終了,稼働\n2024/5/3,1000,10:00:00 AM,03:30:00 PM,05:30:00 AM\n"
         "2024/5/4,1000,12:15:00 AM,,12:45:00 AM\n2024/5/5,1000,午後 10:00,午前0:30,\n"
         "2024/5/6,1000,2024/5/6 12:00 PM,11:59pm,\n",
         {{600, 930, 330, 0}, {15, -1, 45, 0}, {1320, 30, 150, 0}, {720, 1439, 719, 0}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // kinds is passed so that kind names in the file are matched against it. A new kind keeps
        // the file's Id when there is one (9), and otherwise takes the lowest free Id (2).
        const CsvImport im = storage::ReadCsvPlays(c.file, lists.stores, lists.machines, lists.calendar,
                                                   storage::kMaxPlays, kinds);
        ASSERT_TRUE(im.ok()) << im.ErrorText();
        ASSERT_EQ(im.plays.size(), c.details.size());
        for (size_t i = 0; i < im.plays.size(); ++i) {
            const PlayRecord& p = im.plays[i].play;
            EXPECT_EQ((std::array<int16_t, 4>{p.DStart, p.DEnd, p.DMinutes, p.DKId}), c.details[i]) << i;
        }
        EXPECT_EQ(im.newKinds, c.newKinds);
    }
    // New kinds named like the usual ones take their prices.
    KindData list = kinds;
    storage::AddKinds(list, {{9, "5円スロット"}, {5, "海"}});
    EXPECT_EQ(list.Records(), (std::vector<KindRecord>{UsualKinds()[0], {5, "海", 0, KindUnit::Ball, 0},
                                                       {9, "5円スロット", 500, KindUnit::Medal, 500}}));
    // The counts under their usual headings, empty when not noted.
    const CsvImport counted =
        storage::ReadCsvPlays("日付,投資,総回転数,初当り\n2024/5/3,1000,\"1,234\",3\n2024/5/4,1000,,\n", lists.stores,
                              lists.machines, lists.calendar, storage::kMaxPlays, kinds);
    // "1,234" in quotes reads as 1234. Empty counts become kNotNoted rather than 0, so "not noted"
    // stays apart from "none".
    ASSERT_TRUE(counted.ok()) << counted.ErrorText();
    ASSERT_EQ(counted.plays.size(), 2u);
    EXPECT_EQ(counted.plays[0].play.DSpins, 1234);
    EXPECT_EQ(counted.plays[0].play.DJackpots, 3);
    EXPECT_EQ(counted.plays[1].play.DSpins, PlayRecord::kNotNoted);
    EXPECT_EQ(counted.plays[1].play.DJackpots, PlayRecord::kNotNoted);
    // The other usual headings for spins and jackpots are read the same way, full-width digits
    // included.
    const CsvImport other = storage::ReadCsvPlays("日付,投資,回転,大当たり\n2024/5/5,1000,８００,0\n", lists.stores,
                                                  lists.machines, lists.calendar, storage::kMaxPlays, kinds);
    ASSERT_TRUE(other.ok()) << other.ErrorText();
    EXPECT_EQ(other.plays[0].play.DSpins, 800);
    EXPECT_EQ(other.plays[0].play.DJackpots, 0);
    // Counts must be whole numbers from 0 to 9999, so 2.5 refuses the file at its line.
    const CsvImport badCount = storage::ReadCsvPlays("日付,投資,大当り\n2024/5/3,1000,2.5\n", lists.stores,
                                                     lists.machines, lists.calendar, storage::kMaxPlays, kinds);
    EXPECT_EQ(badCount.ErrorText(), "2行目: 大当り「2.5」は9999までの0以上の整数として読めません。");
    // A time that is none refuses the file, naming the line.
    const CsvImport bad = storage::ReadCsvPlays("日付,投資,開始\n2024/5/3,1000,朝\n", lists.stores, lists.machines,
                                                lists.calendar, storage::kMaxPlays, kinds);
    EXPECT_EQ(bad.ErrorText(), "2行目: 開始「朝」は時刻として読めません（10:00 の形で）。");
    // An hour past 12 with PM is not a 12-hour time and is refused, not read as 13:00.
    const CsvImport past12 = storage::ReadCsvPlays("日付,投資,開始\n2024/5/3,1000,13:00 PM\n", lists.stores,
                                                   lists.machines, lists.calendar, storage::kMaxPlays, kinds);
    EXPECT_EQ(past12.ErrorText(), "2行目: 開始「13:00 PM」は時刻として読めません（10:00 の形で）。");
}

}  // namespace
