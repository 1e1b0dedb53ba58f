/*
 * Checks the user data file format end to end. LedgerText and the four section writers must
 * produce the documented text, and SaveLedger writes the same bytes encoded. LoadUser, LoadLedger,
 * the text readers and the per-section ReadFileData methods must all read the file back alike.
 * Damaged and hand-made fixture files check what each load keeps, what it drops and what damage it
 * reports. Two plain models of the reading rules serve as oracles: PlaysFieldByField over
 * FieldReader, and DesignFields with DesignRead. The faster play reader and the file with budget
 * keys must agree with them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/budget.h"
#include "storage/cp932.h"
#include "storage/field_reader.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "storage_test_util.h"

namespace {

using storage::FileSafeText;
using storage::LoadUser;

// Copies the records out so two lists can be compared with EXPECT_EQ.
std::vector<MasterRecord> Masters(const SMData& list) { return list.Records(); }

// A ledger with the texts that matter for the format.
void FillLedger(AppObjects& app) {
    app.Settings.Sound = true;
    app.Settings.WakeKin = 500;
    app.StoreList.Append({1, "駅前ホール"});
    // A half-width name with an ideographic space and a comma, which only reads back if it is
    // quoted.
    app.StoreList.Append({12, "ｽｰﾊﾟｰ　ﾀﾞｲﾅﾑ,本店"});
    app.StoreList.Append({3, "パチンコ～大吉"});
    app.MachineList.Append({7, "ＣＲ海物語"});
    // 32767 is the largest int16_t id.
    app.MachineList.Append({32767, "最後の台"});
    app.Plays.DataWrite(1999, 7, 20, 5000, 12000, 1, 7, "連チャン～！,確変,3回");
    app.Plays.DataWrite(1999, 7, 21, 30000, 0, 12, 32767, "");
    // Leading and trailing spaces inside the comment must survive, since only spaces before a
    // field are skipped; the amounts are negative.
    app.Plays.DataWrite(2000, 2, 29, -500, -1, 0, 0, "  前後の空白  ");
    // The int32_t extremes and a backslash beside a full-width yen sign check numbers and
    // characters at their limits.
    app.Plays.DataWrite(2050, 12, 31, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 3, 7,
                        "\\100,￥200");
}

// Compares only what the file stores; totals derived from the plays are compared separately.
void ExpectSameLedger(const AppObjects& a, const AppObjects& b) {
    EXPECT_EQ(a.Settings.Sound, b.Settings.Sound);
    EXPECT_EQ(a.Settings.WakeKin, b.Settings.WakeKin);
    EXPECT_EQ(Masters(a.StoreList), Masters(b.StoreList));
    EXPECT_EQ(Masters(a.MachineList), Masters(b.MachineList));
    EXPECT_EQ(a.Plays.Records(), b.Plays.Records());
}

TEST(UserFile, SavedLedgerReadsBackTheSame) {
    TempFolder dir;
    AppObjects saved;
    FillLedger(saved);
    ASSERT_TRUE(storage::SaveLedger(saved, dir / "u.lgd", dir / "u.Bak").ok);

    AppObjects loaded;
    LoadUser(loaded, dir / "u.lgd");
    ExpectSameLedger(saved, loaded);
    // Recalc derives the totals on the saved side so they can be compared with those the load
    // computed.
    saved.Recalc();
    EXPECT_EQ(loaded.Settings.Kachi, saved.Settings.Kachi);
    EXPECT_EQ(loaded.Settings.Make, saved.Settings.Make);
    EXPECT_EQ(loaded.Settings.Wake, saved.Settings.Wake);
    EXPECT_EQ(loaded.Settings.Kingaku, saved.Settings.Kingaku);

    // The same through the four section methods.
    AppObjects again;
    // Each section method reads the file by itself and finds its own section label.
    again.Plays.ReadFileData(dir / "u.lgd");
    again.StoreList.ReadFileData(dir / "u.lgd", storage::kStoreLabel);
    again.MachineList.ReadFileData(dir / "u.lgd", storage::kMachineLabel);
    again.Settings.ReadFileData(dir / "u.lgd");
    ExpectSameLedger(saved, again);
}

TEST(UserFile, FileTextIsTheDocumentedFormat) {
    AppObjects app;
    app.Settings.Sound = false;
    app.Settings.WakeKin = -1000;
    app.StoreList.Append({1, "A,B"});
    app.StoreList.Append({0, "never written"});  // 0 would end the section early
    // The quote becomes a full-width quote and each of CR, LF and tab a space, as the expected
    // text shows.
    app.StoreList.Append({2, "say \"hi\"\r\n\tnow"});
    app.Plays.DataWrite(1999, 7, 20, 5000, 10000, 1, 2, "");
    // Every line ends in CR LF and each section ends with an empty line; the store with id 0 is
    // absent from the output.
    EXPECT_EQ(storage::LedgerText(app),
              "<States>\r\n\"Sound\",0\r\n\"WakeKin\",-1000\r\n\r\n"
              "<StoreData>\r\n1,\"A,B\"\r\n2,\"say ＂hi＂   now\"\r\n\r\n"
              "<MachineData>\r\n\r\n"
              "<Data>\r\n1999,7,20,5000,10000,1,2,\"\"\r\n\r\n");
    // A new user's text differs from a saved one: no empty line after the States values, Sound is
    // 1 and WakeKin is 0.
    EXPECT_EQ(storage::NewUserText(),
              "<States>\r\n\"Sound\",1\r\n\"WakeKin\",0\r\n<StoreData>\r\n\r\n<MachineData>\r\n\r\n<Data>\r\n\r\n");
}

TEST(UserFile, SaveWritesWhatTheFourSectionWritersAppend) {
    TempFolder dir;
    AppObjects app;
    FillLedger(app);
    // The four writers append to one file in this order, and the result must equal SaveLedger's
    // bytes exactly.
    ASSERT_TRUE(app.Settings.WriteFileData(dir / "a.lgd"));
    ASSERT_TRUE(app.StoreList.WriteFileData(dir / "a.lgd", storage::kStoreLabel));
    ASSERT_TRUE(app.MachineList.WriteFileData(dir / "a.lgd", storage::kMachineLabel));
    ASSERT_TRUE(app.Plays.WriteFileData(dir / "a.lgd"));
    WriteBytes(dir / "b.lgd", "old contents");
    ASSERT_TRUE(storage::SaveLedger(app, dir / "b.lgd", dir / "b.Bak").ok);
    EXPECT_EQ(ReadBytes(dir / "a.lgd"), ReadBytes(dir / "b.lgd"));
    std::string expected;
    ASSERT_TRUE(storage::Utf8ToCp932(storage::LedgerText(app), expected));
    EXPECT_EQ(ReadBytes(dir / "b.lgd"), expected);

    // A writer that cannot write says so.
    EXPECT_FALSE(app.Plays.WriteFileData(dir / "no-such-folder/a.lgd"));
    EXPECT_FALSE(app.Settings.WriteFileData(dir / "no-such-folder/a.lgd"));
    EXPECT_FALSE(app.StoreList.WriteFileData(dir / "no-such-folder/a.lgd", storage::kStoreLabel));
}

// Whatever text is in memory, the saved file reads back as FileSafeText of it.
TEST(UserFile, AnyTextReadsBackAsItsFileSafeForm) {
    // Hand-picked texts with quotes, line ends, control characters, characters CP932 lacks, stray
    // bytes, header-like text and surrounding spaces.
    std::vector<std::string> texts = {
        "\"",
        "\"\"",
        "a\"b,c\"",
        "\r\n",
        "\r",
        "\n\n",
        "\t",
        std::string("nul\0byte", 8),
        "\x7f",
        "〜 U+301C",
        "— U+2014",
        "− U+2212",
        "😀",
        "한국",
        "\xff\xfe",
        "\xE3\x81",
        "\xEF\xBF\xBD",
        "¥",
        "\\",
        "<Data>",
        "<States>",
        "",
        " ",
        "  lead",
        "trail  ",
        ",",
        "ｱｲｳ",
        "①②",
        "\xEE\x80\x80",
    };
    // A fixed seed keeps the 300 random texts the same on every run.
    std::mt19937 rng(12345);
    const std::string pieces[] = {"a", "1", ",",    "\"",   "\r", "\n",   " ", "～", "〜", "日",
                                  "ｱ", "😀", "\xff", "\x80", "—",  "\xE3", "<", ">",  "\t", "\\"};
    for (int i = 0; i < 300; ++i) {
        std::string t;
        // Each random text joins 0 to 11 pieces.
        const int n = int(rng() % 12);
        for (int k = 0; k < n; ++k) t += pieces[rng() % std::size(pieces)];
        texts.push_back(t);
    }

    TempFolder dir;
    AppObjects app;
    // Each text gets its own id, used for the store, the machine and the play's amounts, so the
    // records can be matched after the load.
    int16_t id = 1;
    for (const std::string& t : texts) {
        app.StoreList.Append({id, t});
        app.MachineList.Append({id, t + "!"});
        app.Plays.DataWrite(1999, 1, 2, id, -id, id, id, t);
        ++id;
    }
    ASSERT_TRUE(storage::SaveLedger(app, dir / "x.lgd", dir / "x.Bak").ok);
    AppObjects loaded;
    LoadUser(loaded, dir / "x.lgd");
    ASSERT_EQ(loaded.Plays.ListCount(), app.Plays.ListCount());
    ASSERT_EQ(loaded.StoreList.Count(), app.StoreList.Count());
    ASSERT_EQ(loaded.MachineList.Count(), app.MachineList.Count());
    for (size_t k = 0; k < texts.size(); ++k) {
        const std::string safe = FileSafeText(texts[k]);
        EXPECT_EQ(loaded.Plays.Records()[k].DComment, safe) << k;
        EXPECT_EQ(loaded.StoreList.Records()[k].DName, safe) << k;
        // The machine name is made file-safe as a whole, its '!' included.
        EXPECT_EQ(loaded.MachineList.Records()[k].DName, FileSafeText(texts[k] + "!")) << k;
        // A second pass of FileSafeText leaves its result unchanged, and that result fits CP932.
        EXPECT_EQ(FileSafeText(safe), safe) << k;
        EXPECT_TRUE(storage::FitsCp932(safe)) << k;
    }
    // A worked case: the quote becomes ＂, CR and LF become two spaces, 〜 becomes ～ and the emoji
    // becomes ?.
    EXPECT_EQ(FileSafeText("a\"b\r\nc〜😀"), "a＂b  c～?");
    // The bytes are built directly; they are what encoding the UTF-8 text gives.
    std::string viaText;
    ASSERT_TRUE(storage::Utf8ToCp932Lossy(storage::LedgerText(app), viaText));
    EXPECT_EQ(ReadBytes(dir / "x.lgd"), viaText);
}

// A quote or control character anywhere in a text keeps it from being its own
// stored form; without one, Japanese and ASCII text is.
TEST(UserFile, StoredFormRefusesQuotesAndControlsAnywhere) {
    for (const std::string base : {"abcdefghijklmnopqrstuvwx", "日本語のコメント、ｱｲｳ"}) {
        EXPECT_TRUE(storage::IsStoredForm(base)) << base;
        for (const char bad : {'"', '\x01', '\x1f', '\x7f', '\t', '\r', '\n'}) {
            // The ASCII base is tried at every position. The Japanese base consists only of
            // three-byte characters, so it is tried at every third byte, and no insertion lands
            // inside a character.
            for (size_t at = 0; at <= base.size(); at += base[0] == 'a' ? 1 : 3) {
                std::string t = base;
                t.insert(at, 1, bad);
                EXPECT_FALSE(storage::IsStoredForm(t)) << int(bad) << " at " << at;
                // StorableText gives no value for such a text.
                EXPECT_FALSE(storage::StorableText(t).has_value()) << int(bad) << " at " << at;
            }
        }
    }
}

// What a person can put into a file by hand or what damage does to it, and
// what each load leaves in memory.
struct LoadCase {
    // The fixture's name under user_files.
    const char* file;
    std::optional<bool> sound;       // nothing: keeps the value from before
    std::optional<int32_t> wakeKin;  // nothing: keeps the value from before
    // What each list must hold after the load; every entry the previous user left must be gone.
    std::vector<MasterRecord> stores;
    std::vector<MasterRecord> machines;
    std::vector<PlayRecord> plays;
};

// The stores and machines that most fixtures share.
const std::vector<MasterRecord> kHeadStores = {{1, "駅前ホール"}, {2, "ｽｰﾊﾟｰ　ﾀﾞｲﾅﾑ"}};
const std::vector<MasterRecord> kHeadMachines = {{7, "ＣＲ海物語～沖縄"}};
const PlayRecord kFirst{1999, 7, 20, 5000, 10000, 1, 7, "一"};
const PlayRecord kLeap{2000, 2, 29, -300, 0, 2, 0, ""};
// What each undecodable byte sequence in invalid_cp932.lgd is expected to read as.
const std::string kBad = "\xEF\xBF\xBD";

// One case per fixture. A nullopt setting means the load keeps what was there before.
// no_such_file.lgd still empties all three lists.
const LoadCase kLoadCases[] = {
    {"new_user.lgd", true, 0, {}, {}, {}},
    {"no_data_section.lgd", false, 1000, kHeadStores, kHeadMachines, {}},
    {"unknown_states_key.lgd", false, 500, {}, {}, {}},
    {"states_text_value.lgd", false, std::nullopt, {}, {}, {}},
    {"sound_2_negative_wakekin.lgd", false, -500, {}, {}, {}},
    {"empty_first_master_line.lgd", true, 0, {}, {{3, "海"}}, {}},
    {"lowercase_data.lgd", false, 1000, kHeadStores, kHeadMachines, {}},
    {"row_cut_off.lgd", false, 1000, kHeadStores, kHeadMachines, {kFirst}},
    {"number_too_large.lgd", false, 1000, kHeadStores, kHeadMachines, {kFirst}},
    {"id_too_large.lgd", false, 1000, kHeadStores, kHeadMachines, {kFirst}},
    {"text_in_number.lgd", false, 1000, kHeadStores, kHeadMachines, {kFirst}},
    {"invalid_cp932.lgd",
     false,
     1000,
     kHeadStores,
     kHeadMachines,
     {{1999, 7, 20, 5000, 10000, 1, 7, "a" + kBad + "b" + kBad + "c" + kBad},
      {1999, 7, 21, 0, 0, 1, 7, kBad + "\r\n"},
      {1999, 7, 22, 1000, 0, 1, 7, "あOK"}}},
    {"lone_lf.lgd", false, 1000, kHeadStores, kHeadMachines, {{1999, 7, 20, 5000, 10000, 1, 7, "一,二"}, kLeap}},
    {"lone_cr.lgd", false, 1000, kHeadStores, kHeadMachines, {{1999, 7, 20, 5000, 10000, 1, 7, "一,二"}, kLeap}},
    {"fields_across_lines.lgd", false, 1000, kHeadStores, kHeadMachines, {kFirst, kLeap}},
    {"blank_lines_in_data.lgd", false, 1000, kHeadStores, kHeadMachines, {kFirst, kLeap}},
    {"header_lookalike_texts.lgd",
     true,
     0,
     {{1, "<Data>"}, {2, "<MachineData>"}},
     {{9, "台"}},
     {{1999, 7, 20, 5000, 10000, 1, 9, "<Data>"}}},
    {"states_without_closing_line.lgd",
     true,
     0,
     {},
     {},
     {{1999, 7, 20, 0, 1, 0, 0, "Sound"}, {2000, 1, 1, 0, 1, 0, 0, ""}}},
    {"master_id_not_a_number.lgd", true, 0, {{1, "一号店"}, {-2, "負の番号"}}, {{1, "台"}}, {}},
    {"no_such_file.lgd", std::nullopt, std::nullopt, {}, {}, {}},
};

TEST(UserFile, LoadsDamagedAndHandMadeFiles) {
    for (const LoadCase& c : kLoadCases) {
        // Each case runs with Sound off and on before the load, so a read value can be told from a
        // kept one.
        for (const bool soundBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (soundBefore ? " sound on before" : " sound off before"));
            const std::string path = Fixture(std::string("user_files/") + c.file);
            // Whatever the previous user left must not survive the load.
            AppObjects app;
            app.Settings.Sound = soundBefore;
            // No expected WakeKin is 777, so a kept value can be told from a read one.
            app.Settings.WakeKin = 777;
            app.Plays.DataWrite(1980, 1, 1, 1, 2, 3, 4, "前のユーザ");
            app.StoreList.Append({99, "前の店"});
            app.MachineList.Append({98, "前の台"});
            LoadUser(app, path);
            EXPECT_EQ(app.Settings.Sound, c.sound.value_or(soundBefore));
            EXPECT_EQ(app.Settings.WakeKin, c.wakeKin.value_or(777));
            EXPECT_EQ(Masters(app.StoreList), c.stores);
            EXPECT_EQ(Masters(app.MachineList), c.machines);
            EXPECT_EQ(app.Plays.Records(), c.plays);
            // The file readers work on the raw bytes; decoding the whole file
            // first and reading the text must give the same.
            AppObjects viaText;
            viaText.Settings.Sound = soundBefore;
            viaText.Settings.WakeKin = 777;
            std::string text;
            // ReadFileText decodes the whole file once, and each text reader then searches the
            // decoded text for its own section.
            storage::ReadFileText(path, text);
            storage::ReadPlaysText(text, viaText.Plays);
            storage::ReadMasterText(text, storage::kStoreLabel, viaText.StoreList);
            storage::ReadMasterText(text, storage::kMachineLabel, viaText.MachineList);
            storage::ReadStatesText(text, viaText.Settings);
            ExpectSameLedger(app, viaText);
            // And so must the four section methods, each reading the file by itself.
            AppObjects viaMethods;
            viaMethods.Settings.Sound = soundBefore;
            viaMethods.Settings.WakeKin = 777;
            // Old entries here too, which each ReadFileData must replace rather than add to.
            viaMethods.Plays.DataWrite(1980, 1, 1, 1, 2, 3, 4, "前のユーザ");
            viaMethods.StoreList.Append({99, "前の店"});
            viaMethods.Plays.ReadFileData(path);
            viaMethods.StoreList.ReadFileData(path, storage::kStoreLabel);
            viaMethods.MachineList.ReadFileData(path, storage::kMachineLabel);
            viaMethods.Settings.ReadFileData(path);
            ExpectSameLedger(app, viaMethods);
            // The totals the load set must match those recomputed from the loaded plays with the
            // loaded WakeKin.
            int32_t kachi = 0, make = 0, wake = 0;
            int64_t kingaku = 0;
            app.Plays.CalcStatus(app.Settings.WakeKin, kachi, make, wake, kingaku);
            EXPECT_EQ(app.Settings.Kachi, kachi);
            EXPECT_EQ(app.Settings.Kingaku, kingaku);
        }
    }
}

// The play reader takes short cuts for the lines the program writes; the
// plain reading model, one field at a time, is the oracle.
std::vector<PlayRecord> PlaysFieldByField(std::string_view text) {
    std::vector<PlayRecord> rows;
    storage::FieldReader r(text);
    // A text without a <Data> section gives no plays.
    if (!r.FindSection("<Data>")) return rows;
    storage::Field f;
    while (r.Next(f)) {
        // Empty lines between records are skipped rather than read as a record starting with an
        // empty field.
        if (f.emptyLine) continue;
        PlayRecord p;
        // A field ReadNumber refuses ends the reading, and the rows before it are kept.
        if (!storage::ReadNumber(f, p.DYear)) break;
        if (!r.Next(f) || !storage::ReadNumber(f, p.DMonth)) break;
        if (!r.Next(f) || !storage::ReadNumber(f, p.DDay)) break;
        if (!r.Next(f) || !storage::ReadNumber(f, p.DToushi)) break;
        if (!r.Next(f) || !storage::ReadNumber(f, p.DKaishuu)) break;
        if (!r.Next(f) || !storage::ReadNumber(f, p.DSId)) break;
        if (!r.Next(f) || !storage::ReadNumber(f, p.DMId)) break;
        // The eighth field is the comment, taken as it stands.
        if (!r.Next(f)) break;
        p.DComment = std::string(f.value);
        // Reads on until the reader stands at a line start, so the next record begins on a fresh
        // line.
        while (!r.AtLineStart() && r.Next(f)) {
        }  // fields after the comment on its line belong to no play
        rows.push_back(p);
    }
    return rows;
}

// What a load reports besides the data: damage with its line and kind, the
// encoding of a file another program re-saved, and nothing for the forms the
// writers themselves write or the readers accept by design.
TEST(UserFile, LoadReportsDamageWhereTheFileFirstDiffersFromWhatWasRead) {
    using storage::DamageKind;
    // The expected report per fixture: damage kind, line (0 leaves it unchecked), whether the file
    // was read as UTF-8, and whether it began with a byte order mark.
    const struct {
        const char* file;
        DamageKind kind;
        int32_t line;
        bool utf8, mark;
    } cases[] = {
        {"new_user.lgd", DamageKind::kNone, 0, false, false},
        {"unknown_states_key.lgd", DamageKind::kNone, 0, false, false},
        {"lone_lf.lgd", DamageKind::kNone, 0, false, false},
        {"lone_cr.lgd", DamageKind::kNone, 0, false, false},
        {"blank_lines_in_data.lgd", DamageKind::kNone, 0, false, false},
        {"no_data_section.lgd", DamageKind::kNone, 0, false, false},
        {"added_section.lgd", DamageKind::kNone, 0, false, false},
        {"kinds_and_details.lgd", DamageKind::kNone, 0, false, false},
        {"kind_line_cut_short.lgd", DamageKind::kUnexpected, 0, false, false},
        {"no_such_file.lgd", DamageKind::kNone, 0, false, false},
        {"utf8_resaved.lgd", DamageKind::kNone, 0, true, false},
        {"utf8_mark.lgd", DamageKind::kNone, 0, true, true},
        {"quoted_data_header.lgd", DamageKind::kQuotedHeader, 12, false, false},
        {"comment_quote_open.lgd", DamageKind::kQuoteOpen, 13, false, false},
        {"text_in_number.lgd", DamageKind::kNotNumbers, 0, false, false},
        {"id_too_large.lgd", DamageKind::kFewerPlays, 14, false, false},
        {"row_cut_off.lgd", DamageKind::kFewerPlays, 14, false, false},
        {"lowercase_data.lgd", DamageKind::kUnexpected, 12, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        AppObjects app;
        const storage::LoadReport r = storage::LoadLedger(app, Fixture(std::string("user_files/") + c.file));
        EXPECT_FALSE(r.Refused());
        EXPECT_EQ(r.damage.kind, c.kind) << r.damage.line << ": " << r.damage.seen;
        // Only a positive expected line is checked; cases given 0 check the kind alone.
        if (c.line > 0) {
            EXPECT_EQ(r.damage.line, c.line);
        }
        EXPECT_EQ(r.utf8, c.utf8);
        EXPECT_EQ(r.byteOrderMark, c.mark);
        // The original is kept for any damage, for a UTF-8 file or for a file with a mark;
        // original is non-empty exactly when it is kept.
        EXPECT_EQ(r.KeepOriginal(), c.kind != DamageKind::kNone || c.utf8 || c.mark);
        EXPECT_EQ(r.original.empty(), !r.KeepOriginal());
        // The report's play count must equal the plays left in memory.
        EXPECT_EQ(r.plays, int32_t(app.Plays.Records().size()));
        // Whatever was read, its save reads back whole.
        TempFolder dir;
        // Whatever was read must save and load again with no damage, nothing to keep and the same
        // number of plays.
        ASSERT_TRUE(storage::SaveLedger(app, dir / "u.lgd", dir / "u.Bak").ok);
        AppObjects back;
        const storage::LoadReport again = storage::LoadLedger(back, dir / "u.lgd");
        EXPECT_FALSE(again.damage.found() || again.KeepOriginal());
        EXPECT_EQ(back.Plays.Records().size(), app.Plays.Records().size());
    }
}

// A play line the reader finds exactly as the writers write it is not
// written back for the load's check. Whatever a line holds, the load finds the
// damage that the check over the whole write-back finds, on the same line, so
// the reader never takes for written what the writers would write otherwise.
TEST(UserFile, TheLoadFindsWhatTheWholeWriteBackFindsInPlayLines) {
    AppObjects app;
    FillLedger(app);
    std::string bytes;
    ASSERT_TRUE(storage::LedgerBytes(app, bytes));
    // The first play's line up to its comment's opening quote; bytes added after it land inside
    // the comment.
    const std::string first = "1999,7,20,5000,12000,1,7,\"";
    ASSERT_NE(bytes.find(first), std::string::npos);
    auto replaced = [&](const std::string& from, const std::string& to) { return Replaced(bytes, from, to); };
    const auto lf = WithLfLineEnds;
    // 0xED40 (NEC's form of a kanji) reads as the character whose form the
    // writers take is IBM's 0xFA5C: two forms of one character.
    const std::string necForm = "\xED\x40";
    struct Case {
        const char* what;
        std::string file;
        bool damaged;
    };
    // Forms that read back to what the writers write, or that the reader accepts by design, pass.
    // A number spelled otherwise, stray bytes and anything after the plays count as damage.
    const Case cases[] = {
        {"as written", bytes, false},
        {"LF line ends", lf(bytes), false},
        {"a blank line among the plays", replaced("\r\n2000,2,29,", "\r\n\r\n2000,2,29,"), false},
        {"no empty line at the end", bytes.substr(0, bytes.size() - 2), false},
        {"two empty lines at the end", bytes + "\r\n", false},
        {"another form of a character", replaced(first, first + necForm), false},
        {"a nine-digit amount", replaced("5000,12000,", "500000000,12000,"), false},
        {"a leading zero", replaced("1999,7,20,", "1999,07,20,"), true},
        {"minus zero", replaced("30000,0,12,", "30000,-0,12,"), true},
        {"a plus sign", replaced("30000,0,12,", "30000,+0,12,"), true},
        {"a space before a number", replaced("30000,0,12,", "30000, 0,12,"), true},
        {"a byte that is no character", replaced(first, first + "\xFF"), true},
        {"a lead byte alone", replaced("\"\r\n2000,2,29,", "\x81\"\r\n2000,2,29,"), true},
        {"a tab in a comment", replaced(first, first + "\t"), true},
        {"text after the closing quote", replaced("\"\r\n2000,2,29,", "\"x\r\n2000,2,29,"), true},
        {"a byte after the closing quote, then LF", replaced("\"\r\n2000,2,29,", "\"\x05\n2000,2,29,"), true},
        {"a field after the comment", replaced("\"\r\n2000,2,29,", "\",1\r\n2000,2,29,"), true},
        {"a space after the header", replaced("<Data>\r\n", "<Data> \r\n"), true},
        {"text after the plays", bytes + "1,2\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The helper loads the file, writes the result back and compares the load's damage with
        // FindDamage over that whole write-back.
        ExpectDamageAsTheWholeWriteBackFinds(c.file, c.damaged);
    }
}

TEST(UserFile, PlayReaderReadsLikeTheFieldByFieldModel) {
    // Damaged fields: spaces, signs, values past the int16_t and int32_t ranges, leading zeros, a
    // decimal, text, quoted text and an unclosed quote.
    const std::string pieces[] = {"1999",
                                  "-5",
                                  "0",
                                  "",
                                  " 7",
                                  "7 ",
                                  "+3",
                                  "32767",
                                  "32768",
                                  "-32769",
                                  "2147483647",
                                  "2147483648",
                                  "00000000000012",
                                  "12345678901",
                                  "1.5",
                                  "x",
                                  "\"q\"",
                                  "\"a,b\"",
                                  "-",
                                  "\"open"};
    // Commas appear five times, so most damaged fields stay inside a record; the rest are line
    // ends of each kind, a blank line and a space before a comma.
    const std::string seps[] = {",", ",", ",", ",", ",", "\r\n", "\n", "\r", "\r\n\r\n", " ,"};
    // A fixed seed makes the 2000 rounds the same on every run.
    std::mt19937 rng(99);
    int rowsRead = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text = "<Data>\r\n";
        // 8 to 47 fields: one to five whole records of eight, plus any remainder.
        const int fields = 8 + int(rng() % 40);
        for (int k = 0; k < fields; ++k) {
            // Mostly well-formed rows, with a damaged field now and then.
            const bool plain = rng() % 10 != 0;
            if (plain) {
                // Every eighth field is a quoted comment that ends its line; the other fields are
                // numbers from -1000 to 1999.
                text += k % 8 == 7 ? "\"c\"" : std::to_string(int(rng() % 3000) - 1000);
                text += k % 8 == 7 ? "\r\n" : ",";
            } else {
                text += pieces[rng() % std::size(pieces)];
                text += seps[rng() % std::size(seps)];
            }
        }
        Data d;
        storage::ReadPlaysText(text, d);
        // The reader under test and the model must give identical records for every text.
        ASSERT_EQ(d.Records(), PlaysFieldByField(text)) << text;
        rowsRead += d.ListCount();
    }
    EXPECT_GT(rowsRead, 2000);  // the rounds do reach past their first rows
}

// The file's reading model as the design writes it, plainly: a stream of
// fields, each ending at a comma or a line end; a field that begins with a
// double quote runs to the next one; blanks before a field are skipped; an
// empty line is one empty field; an empty number is 0.
class DesignFields {
public:
    explicit DesignFields(std::string text) : t_(std::move(text)) {}
    // Text after a closing quote is added to the field, and a field never spans a line end.
    bool Next(std::string& f) {
        // Returns false only at the very end, so a trailing line end adds no empty field.
        if (i_ >= t_.size()) return false;
        while (i_ < t_.size() && t_[i_] == ' ') ++i_;
        f.clear();
        if (i_ < t_.size() && t_[i_] == '"') {
            const size_t close = t_.find('"', i_ + 1);
            // An unclosed quote takes the rest of the text as the field.
            const size_t end = close == std::string::npos ? t_.size() : close;
            f = t_.substr(i_ + 1, end - i_ - 1);
            i_ = std::min(t_.size(), end + 1);
        }
        while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '\r' && t_[i_] != '\n') f += t_[i_++];
        if (i_ < t_.size() && t_[i_] == ',') {
            ++i_;
        } else if (i_ < t_.size() && t_[i_] == '\r') {
            // CR LF counts as one line end, and so does a lone CR.
            i_ += t_.compare(i_, 2, "\r\n") == 0 ? 2 : 1;
        } else if (i_ < t_.size()) {
            ++i_;
        }
        return true;
    }
    // Reads fields on from the current position until one equals the label; a quoted field with
    // that text matches too.
    bool Find(const std::string& section) {
        std::string f;
        while (Next(f)) {
            if (f == section) return true;
        }
        return false;
    }

private:
    std::string t_;
    size_t i_ = 0;
};

// An empty field is 0; any other field goes to stoll, which throws on a field with no leading
// number.
long long DesignNumber(const std::string& f) { return f.empty() ? 0 : std::stoll(f); }

// The design's four readers over a decoded file.
AppObjects DesignRead(const std::string& text) {
    AppObjects app;
    std::string key, value, name;
    // Each section is searched for with a fresh reader from the top of the text.
    DesignFields states(text);
    if (states.Find("<States>")) {
        // Pairs are read until an empty key, which is the section's closing empty line; keys other
        // than Sound and WakeKin, the budget keys among them, are passed over.
        while (states.Next(key) && !key.empty() && states.Next(value)) {
            if (key == "Sound") app.Settings.Sound = DesignNumber(value) == 1;
            if (key == "WakeKin") app.Settings.WakeKin = int32_t(DesignNumber(value));
        }
    }
    // A master section ends at an id that reads as 0, its closing empty line included.
    for (const auto& [label, list] : {std::pair{"<StoreData>", &app.StoreList}, {"<MachineData>", &app.MachineList}}) {
        DesignFields f(text);
        if (!f.Find(label)) continue;
        while (f.Next(value) && DesignNumber(value) != 0 && f.Next(name)) list->Append({int16_t(DesignNumber(value)), name});
    }
    DesignFields plays(text);
    if (plays.Find("<Data>")) {
        std::string v[8];
        for (;;) {
            int n = 0;
            while (n < 8 && plays.Next(v[n])) ++n;
            if (n < 8) break;
            app.Plays.DataWrite(int16_t(DesignNumber(v[0])), int16_t(DesignNumber(v[1])), int16_t(DesignNumber(v[2])),
                                int32_t(DesignNumber(v[3])), int32_t(DesignNumber(v[4])), int16_t(DesignNumber(v[5])),
                                int16_t(DesignNumber(v[6])), v[7]);
        }
    }
    return app;
}

TEST(UserFile, BudgetKeysReadBackAndTheDesignReadersReadTheFileAsBefore) {
    TempFolder dir;
    AppObjects saved;
    FillLedger(saved);
    // Day, week, month and monthly loss, in the order the keys are written below.
    saved.Settings.Budget = {3000, 5000, 20000, 15000};
    ASSERT_TRUE(storage::SaveLedger(saved, dir / "u.lgd", dir / "u.Bak").ok);
    const std::string text = storage::LedgerText(saved);
    // The budget keys follow WakeKin in the States section, before its closing empty line.
    EXPECT_NE(text.find("\"WakeKin\",500\r\n\"BudgetDay\",3000\r\n\"BudgetWeek\",5000\r\n\"BudgetMonth\",20000\r\n"
                        "\"LossMonth\",15000\r\n\r\n<StoreData>"),
              std::string::npos)
        << text;

    // A player loaded after another keeps only the budget of their own file.
    AppObjects loaded;
    // Values left by another player, which the load must replace.
    loaded.Settings.Budget = {1, 2, 3, 4};
    LoadUser(loaded, dir / "u.lgd");
    EXPECT_EQ(loaded.Settings.Budget, saved.Settings.Budget);
    AppObjects none;
    FillLedger(none);
    EXPECT_EQ(storage::LedgerText(none).find("Budget"), std::string::npos);  // nothing written while unset
    ASSERT_TRUE(storage::SaveLedger(none, dir / "n.lgd", dir / "n.Bak").ok);
    // A file without budget keys resets the budget to the default BudgetLimits rather than keeping
    // the one before.
    LoadUser(loaded, dir / "n.lgd");
    EXPECT_EQ(loaded.Settings.Budget, BudgetLimits());

    // What the design's readers make of the file is the ledger, budget or not.
    std::string decoded;
    ASSERT_TRUE(storage::ReadFileText(dir / "u.lgd", decoded));
    const AppObjects design = DesignRead(decoded);
    // The design's readers pass over the budget keys and read the same ledger as from the file
    // without them.
    ExpectSameLedger(design, saved);
    ASSERT_TRUE(storage::ReadFileText(dir / "n.lgd", decoded));
    ExpectSameLedger(DesignRead(decoded), design);

    // Hand-edited values: out of range reads as the nearest end, and a key
    // read once more wins, as every other key.
    States s;
    // BudgetDay -5 reads as 0, LossMonth 2000000000 as kMaxLimit, BudgetWeek 8000 replaces the 7
    // read before it, and the absent BudgetMonth stays 0.
    storage::ReadStatesText("<States>\r\n\"BudgetDay\",-5\r\n\"LossMonth\",2000000000\r\n\"BudgetWeek\",7\r\n"
                            "\"BudgetWeek\",8000\r\n\r\n",
                            s);
    EXPECT_EQ(s.Budget, (BudgetLimits{0, 8000, 0, budget::kMaxLimit}));
}

TEST(UserFile, NewUserFileIsCreatedOnceAndLoadsAsNewUser) {
    TempFolder dir;
    ASSERT_TRUE(storage::CreateNewUserFile(dir / "新人.lgd"));
    // The new file must be byte for byte the new_user fixture.
    EXPECT_EQ(ReadBytes(dir / "新人.lgd"), ReadBytes(Fixture("user_files/new_user.lgd")));
    AppObjects app;
    LoadUser(app, dir / "新人.lgd");
    EXPECT_TRUE(app.Settings.Sound);
    EXPECT_EQ(app.Settings.WakeKin, 0);
    EXPECT_EQ(app.Plays.ListCount(), 0);

    WriteBytes(dir / "old.lgd", "existing");
    // An existing file makes the call fail and is left as it was.
    EXPECT_FALSE(storage::CreateNewUserFile(dir / "old.lgd"));
    EXPECT_EQ(ReadBytes(dir / "old.lgd"), "existing");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"old.lgd", "新人.lgd"}));
}

}  // namespace
