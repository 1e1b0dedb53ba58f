// The kinds, the machines' specs and the per-play details in the user data
// file: they survive a save, a line that no longer names its play is dropped
// and counted, and a reader built only from the file's reading model reads a
// file with them as it reads the same ledger without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/cp932.h"
#include "storage/load_check.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "storage_test_util.h"

namespace {

// A ledger whose plays have every kind of detail, some none.
void FillLedger(AppObjects& app) {
    app.Settings.Sound = true;
    app.Settings.WakeKin = 1000;
    app.StoreList.Append({1, "駅前ホール"});
    app.MachineList.Append({7, "ＣＲ海物語"});
    app.KindList.Replace(UsualKinds());
    app.KindList.Append({9, "<Data>", 357, KindUnit::Ball, 300});  // a name a header scan would stop at
    auto play = [&](int16_t y, int16_t m, int16_t d, int32_t in, int32_t out, int16_t start, int16_t end,
                    int16_t minutes, int16_t kind, const char* comment) {
        PlayRecord p{y, m, d, in, out, 1, 7, comment};
        p.DStart = start;
        p.DEnd = end;
        p.DMinutes = minutes;
        p.DKId = kind;
        app.Plays.DataWrite(p);
    };
    play(2024, 5, 3, 10000, 25000, 600, 1080, 480, 1, "朝から");
    play(2024, 5, 4, 20000, 8000, 1320, 90, 210, 3, "22時から翌1時半");
    play(2024, 5, 5, 5000, 0, -1, -1, 0, 0, "記録なし");
    play(2024, 5, 6, 3000, 9000, -1, -1, 330, 0, "稼働だけ");
    play(2024, 5, 7, 3000, 0, 660, -1, 0, 2, "開始だけ");
    play(2024, 5, 8, 1000, 1000, -1, -1, 0, 9, "");
    play(2024, 5, 9, 2000, 0, -1, -1, 0, 0, "回転数だけ");
    // Spins and jackpots: both, games alone (a slot play), none, and the counts without any other detail.
    std::vector<PlayRecord> rows = app.Plays.Records();
    rows[0].DSpins = 1000;
    rows[0].DJackpots = 5;
    rows[1].DSpins = 600;
    rows[6].DSpins = 0;
    rows[6].DJackpots = 0;
    app.Plays.Replace(rows);
    app.MachineSpecs.Set({7, 31970, 1500, 0});
    app.MachineSpecs.Set({12, 0, 0, 10550});  // a machine the list does not have (yet)
}

// A reader written from the file's reading model alone, as the design's own
// readers read: fields end at a comma or a line end, a field that begins with
// a double quote runs to the next one, spaces before a field are skipped, an
// empty line is one empty field; a section is found by reading fields from
// the top until one equals its name; "<Data>" is read to the end of the file.
class DesignReader {
public:
    explicit DesignReader(std::string text) : text_(std::move(text)) {}

    struct Ledger {
        bool sound = false;
        int32_t wakeKin = 0;
        std::vector<MasterRecord> stores, machines;
        std::vector<PlayRecord> plays;
        bool operator==(const Ledger&) const = default;
    };

    Ledger Read() {
        Ledger l;
        if (Find("<States>")) {
            std::string key, value;
            while (Next(key) && !key.empty() && Next(value)) {
                if (key == "Sound") l.sound = Number(value) == 1;
                if (key == "WakeKin") l.wakeKin = int32_t(Number(value));
            }
        }
        l.stores = Master("<StoreData>");
        l.machines = Master("<MachineData>");
        if (Find("<Data>")) {
            std::string f[8];
            for (;;) {
                bool whole = true;
                for (std::string& field : f) whole = whole && Next(field);
                if (!whole) break;
                l.plays.push_back(PlayRecord{int16_t(Number(f[0])), int16_t(Number(f[1])), int16_t(Number(f[2])),
                                             int32_t(Number(f[3])), int32_t(Number(f[4])), int16_t(Number(f[5])),
                                             int16_t(Number(f[6])), f[7]});
            }
        }
        return l;
    }

private:
    bool Next(std::string& out) {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ >= text_.size()) return false;
        out.clear();
        if (text_[pos_] == '"') {
            const size_t close = text_.find('"', pos_ + 1);
            if (close == std::string::npos) return false;
            out = text_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
        } else {
            while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n') {
                out += text_[pos_++];
            }
        }
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
        } else if (pos_ < text_.size() && text_[pos_] == '\r') {
            pos_ += text_.compare(pos_, 2, "\r\n") == 0 ? 2 : 1;
        } else if (pos_ < text_.size()) {
            ++pos_;
        }
        return true;
    }
    static long long Number(const std::string& s) { return s.empty() ? 0 : std::stoll(s); }
    bool Find(const std::string& label) {
        pos_ = 0;
        std::string f;
        while (Next(f)) {
            if (f == label) return true;
        }
        return false;
    }
    std::vector<MasterRecord> Master(const std::string& label) {
        std::vector<MasterRecord> out;
        if (!Find(label)) return out;
        std::string id, name;
        while (Next(id) && Number(id) != 0 && Next(name)) out.push_back(MasterRecord{int16_t(Number(id)), name});
        return out;
    }

    std::string text_;
    size_t pos_ = 0;
};

TEST(PlayDetails, TheDesignsReaderReadsAFileWithThemAsOneWithout) {
    AppObjects with;
    FillLedger(with);
    AppObjects without;
    FillLedger(without);
    without.KindList.Clear();
    without.MachineSpecs.Clear();
    std::vector<PlayRecord> bare = without.Plays.Records();
    for (PlayRecord& p : bare) p = PlayRecord{p.DYear, p.DMonth, p.DDay, p.DToushi, p.DKaishuu, p.DSId, p.DMId, p.DComment};
    without.Plays.Replace(bare);

    const std::string withText = storage::LedgerText(with);
    const std::string withoutText = storage::LedgerText(without);
    // The new sections are there, between the machines and the plays.
    const size_t machines = withText.find("<MachineData>\r\n");
    const size_t kinds = withText.find("<KindData>\r\n");
    const size_t specs = withText.find("<MachineSpecs>\r\n7,31970,1500,0\r\n12,0,0,10550\r\n\r\n");
    const size_t details = withText.find("<PlayDetails>\r\n");
    const size_t data = withText.find("<Data>\r\n");
    ASSERT_NE(kinds, std::string::npos);
    ASSERT_NE(specs, std::string::npos);
    ASSERT_NE(details, std::string::npos);
    EXPECT_LT(machines, kinds);
    EXPECT_LT(kinds, specs);
    EXPECT_LT(specs, details);
    EXPECT_LT(details, data);
    EXPECT_NE(withText.find("\r\n1,2024,5,3,10000,25000,600,1080,480,1,1000,5\r\n"), std::string::npos);
    EXPECT_NE(withText.find("\r\n2,2024,5,4,20000,8000,1320,90,210,3,600,-1\r\n"), std::string::npos);
    EXPECT_NE(withText.find("\r\n7,2024,5,9,2000,0,-1,-1,0,0,0,0\r\n"), std::string::npos);
    // A play without counts keeps the line of ten it always had.
    EXPECT_NE(withText.find("\r\n4,2024,5,6,3000,9000,-1,-1,330,0\r\n"), std::string::npos);
    // A ledger without kinds, specs and details is written exactly as before.
    EXPECT_EQ(withoutText.find("<KindData>"), std::string::npos);
    EXPECT_EQ(withoutText.find("<MachineSpecs>"), std::string::npos);
    EXPECT_EQ(withoutText.find("<PlayDetails>"), std::string::npos);

    const DesignReader::Ledger read = DesignReader(withText).Read();
    EXPECT_EQ(read, DesignReader(withoutText).Read());
    EXPECT_TRUE(read.sound);
    EXPECT_EQ(read.wakeKin, 1000);
    EXPECT_EQ(read.plays.size(), 7u);
    ASSERT_EQ(read.machines.size(), 1u);
    ASSERT_EQ(read.stores.size(), 1u);
}

TEST(PlayDetails, SavedAndLoadedTheyComeBack) {
    TempFolder dir;
    AppObjects saved;
    FillLedger(saved);
    ASSERT_TRUE(storage::SaveLedger(saved, dir / "u.lgd", dir / "u.Bak").ok);

    AppObjects loaded;
    const storage::LoadReport report = storage::LoadLedger(loaded, dir / "u.lgd");
    // The write-back check finds the file as it was written: no damage, nothing kept.
    EXPECT_FALSE(report.Refused());
    EXPECT_FALSE(report.damage.found()) << report.damage.line << ": " << report.damage.seen;
    EXPECT_FALSE(report.KeepOriginal());
    EXPECT_EQ(report.droppedDetails, 0);
    EXPECT_EQ(loaded.Plays.Records(), saved.Plays.Records());
    EXPECT_EQ(loaded.StoreList.Records(), saved.StoreList.Records());
    EXPECT_EQ(loaded.MachineSpecs, saved.MachineSpecs);
    EXPECT_EQ(loaded.Settings.WakeKin, 1000);
    std::vector<KindRecord> kinds = saved.KindList.Records();
    kinds.back().DName = "＜Data>";  // stored so that no header scan stops at it
    EXPECT_EQ(loaded.KindList.Records(), kinds);
    // Saved again, the file is the same.
    std::string first, second;
    ASSERT_TRUE(storage::LedgerBytes(loaded, second));
    loaded.KindList.Replace(saved.KindList.Records());
    ASSERT_TRUE(storage::LedgerBytes(loaded, first));
    EXPECT_EQ(first, second);
}

// A kind named like a section header is stored so that neither a header scan
// nor the load check takes it for one, whatever the line ends.
TEST(PlayDetails, AKindNamedLikeASectionHeaderLoadsUndamagedWithAnyLineEnds) {
    for (const char* name : {"<Data>", "<KindData>", "<Eata>", "<Later_2>"}) {
        SCOPED_TRACE(name);
        AppObjects app;
        app.KindList.Replace({KindRecord{1, name, 400, KindUnit::Ball, 400}});
        std::string crlf;
        ASSERT_TRUE(storage::LedgerBytes(app, crlf));
        std::string lf;
        for (const char c : crlf) {
            if (c != '\r') lf += c;
        }
        for (const std::string* bytes : {&crlf, &lf}) {
            TempFolder dir;
            WriteBytes(dir / "u.lgd", *bytes);
            AppObjects loaded;
            const storage::LoadReport report = storage::LoadLedger(loaded, dir / "u.lgd");
            EXPECT_FALSE(report.damage.found()) << report.damage.line << ": " << report.damage.seen;
            ASSERT_EQ(loaded.KindList.Records().size(), 1u);
            EXPECT_EQ(loaded.KindList.Records()[0].DName, "＜" + std::string(name + 1));
        }
    }
}

// The section as FillLedger's ledger writes it, changed by another program.
TEST(PlayDetails, ALineThatNoLongerMatchesItsPlayIsDroppedAndCounted) {
    AppObjects app;
    FillLedger(app);
    const std::string text = storage::LedgerText(app);
    const std::string line2 = "2,2024,5,4,20000,8000,1320,90,210,3,600,-1\r\n";
    ASSERT_NE(text.find(line2), std::string::npos);
    struct Case {
        const char* what;
        std::string replacement;  // for line 2 of the section
        int32_t dropped;
    };
    const std::vector<Case> cases = {
        {"as written", line2, 0},
        {"fields a later version adds", "2,2024,5,4,20000,8000,1320,90,210,3,600,-1,77,\"x\"\r\n", 0},
        {"spins past the largest", "2,2024,5,4,20000,8000,1320,90,210,3,1000000,-1\r\n", 1},
        {"jackpots below -1", "2,2024,5,4,20000,8000,1320,90,210,3,600,-2\r\n", 1},
        {"text in the jackpots", "2,2024,5,4,20000,8000,1320,90,210,3,600,x\r\n", 1},
        {"another payout", "2,2024,5,4,20000,8001,1320,90,210,3\r\n", 1},
        {"another day", "2,2024,5,5,20000,8000,1320,90,210,3\r\n", 1},
        {"no such play", "7,2024,5,4,20000,8000,1320,90,210,3\r\n", 1},
        {"position 0", "0,2024,5,4,20000,8000,1320,90,210,3\r\n", 1},
        {"a start past the day", "2,2024,5,4,20000,8000,1440,90,210,3\r\n", 1},
        {"more than a day played", "2,2024,5,4,20000,8000,-1,-1,1441,3\r\n", 1},
        {"text in a number", "2,2024,5,4,20000,8000,abc,90,210,3\r\n", 1},
        {"cut short", "2,2024,5,4,20000,8000,1320\r\n", 1},
        {"the first line repeated", "1,2024,5,3,10000,25000,600,1080,480,1\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = text;
        changed.replace(changed.find(line2), line2.size(), c.replacement);
        Data plays;
        int32_t dropped = -1;
        storage::ReadPlaysText(changed, plays, &dropped);
        EXPECT_EQ(dropped, c.dropped);
        ASSERT_EQ(plays.ListCount(), app.Plays.ListCount());
        for (int32_t k = 0; k < plays.ListCount(); ++k) {
            const PlayRecord& want = app.Plays.Records()[size_t(k)];
            const PlayRecord& got = plays.Records()[size_t(k)];
            if (k == 1 && c.dropped != 0) {
                // Only the details go; the play stays as it is.
                EXPECT_FALSE(got.HasDetails());
                EXPECT_EQ(got.DComment, want.DComment);
                EXPECT_EQ(got.Balance(), want.Balance());
            } else {
                EXPECT_EQ(got, want);
            }
        }
    }
}

// A file written before the counts were kept: its lines of ten read with
// both counts empty, and a line of eleven with the jackpots empty.
TEST(PlayDetails, OlderLinesReadWithoutCounts) {
    AppObjects app;
    FillLedger(app);
    std::string text = storage::LedgerText(app);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"480,1,1000,5\r\n", "480,1\r\n"}, {"210,3,600,-1\r\n", "210,3,600\r\n"}}) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
    }
    // Both ways through the reader: the section read straight onto the plays,
    // and (with a quote in it) read line by line first.
    for (const bool quoted : {false, true}) {
        std::string read = text;
        if (quoted) read.insert(read.find("<PlayDetails>\r\n") + 15, "\"\"\r\n");
        Data plays;
        int32_t dropped = -1;
        storage::ReadPlaysText(read, plays, &dropped);
        EXPECT_EQ(dropped, quoted ? 1 : 0);
        std::vector<PlayRecord> want = app.Plays.Records();
        want[0].DSpins = want[0].DJackpots = PlayRecord::kNotNoted;
        want[1].DJackpots = PlayRecord::kNotNoted;
        EXPECT_EQ(plays.Records(), want) << quoted;
    }
}

TEST(PlayDetails, ASectionWithoutItsClosingLineStillLeavesThePlays) {
    AppObjects app;
    FillLedger(app);
    std::string text = storage::LedgerText(app);
    const size_t data = text.find("<Data>\r\n");
    ASSERT_EQ(text.compare(data - 4, 4, "\r\n\r\n"), 0);
    text.erase(data - 2, 2);  // the empty line before "<Data>"
    Data plays;
    int32_t dropped = -1;
    storage::ReadPlaysText(text, plays, &dropped);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(plays.Records(), app.Plays.Records());
}

// A details section as the writers write it is not written back for the
// load's check; whatever else the file holds, the load finds the damage that
// the check over the whole write-back finds, on the same line.
TEST(PlayDetails, TheLoadFindsWhatTheWholeWriteBackFinds) {
    AppObjects app;
    FillLedger(app);
    std::string bytes;
    ASSERT_TRUE(storage::LedgerBytes(app, bytes));
    const std::string text = storage::Cp932ToUtf8(bytes);
    const std::string line2 = "2,2024,5,4,20000,8000,1320,90,210,3,600,-1\r\n";
    auto replaced = [&](const std::string& from, const std::string& to) { return Replaced(text, from, to); };
    const auto lf = WithLfLineEnds;
    struct Case {
        const char* what;
        std::string text;
        bool damaged;
    };
    const Case cases[] = {
        {"as written", text, false},
        {"a details line that no longer matches", replaced(line2, "2,2024,5,4,20000,8001,1320,90,210,3,600,-1\r\n"),
         false},
        {"fields a later version adds", replaced(line2, "2,2024,5,4,20000,8000,1320,90,210,3,600,-1,77,\"x\"\r\n"),
         false},
        // Counts the writers would write otherwise are read as they stand.
        {"an older line without the counts", replaced(line2, "2,2024,5,4,20000,8000,1320,90,210,3\r\n"), false},
        {"eleven fields", replaced(line2, "2,2024,5,4,20000,8000,1320,90,210,3,600\r\n"), false},
        {"twelve fields, no count noted", replaced(line2, "2,2024,5,4,20000,8000,1320,90,210,3,-1,-1\r\n"), false},
        {"LF line ends", lf(text), false},
        {"a kind's name with a comma, LF line ends", lf(replaced("\"4円パチンコ\"", "\"4円,パチンコ\"")), false},
        {"a details line with text", replaced(line2, "2,2024,5,4,20000,8000,abc,90,210,3,600,-1\r\n"), true},
        {"a details line with a space", replaced(line2, "2,2024,5,4,20000,8000, 1320,90,210,3,600,-1\r\n"), true},
        {"a count with text", replaced(line2, "2,2024,5,4,20000,8000,1320,90,210,3,600,x\r\n"), true},
        {"a play's amount with text", replaced("2024,5,4,20000,8000,", "2024,5,4,20000,8OOO,"), true},
        {"a play line more", replaced("<Data>\r\n", "<Data>\r\n2024,5,1,1,2,3\r\n"), true},
        {"a store name's quote open", replaced("\"駅前ホール\"", "\"駅前ホール"), true},
        {"a kind line cut short", replaced("\r\n1,\"4円パチンコ\",400,0,400\r\n", "\r\n1,\"4円パチンコ\",400\r\n"), true},
        {"the details' empty line gone", replaced("\r\n\r\n<Data>", "\r\n<Data>"), true},
        {"the details before the machines", replaced("<MachineData>\r\n7,\"ＣＲ海物語\"\r\n\r\n", "") +
                                                "<MachineData>\r\n7,\"ＣＲ海物語\"\r\n\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file;
        ASSERT_TRUE(storage::Utf8ToCp932(c.text, file));
        ExpectDamageAsTheWholeWriteBackFinds(file, c.damaged);
    }
}

TEST(PlayDetails, LoadingTellsHowManyLinesWereDropped) {
    TempFolder dir;
    AppObjects app;
    FillLedger(app);
    std::string bytes;
    ASSERT_TRUE(storage::LedgerBytes(app, bytes));
    // Another program sorted the plays the other way round: every line points elsewhere.
    std::string text = storage::Cp932ToUtf8(bytes);
    const size_t data = text.find("<Data>\r\n") + 8;
    std::vector<std::string> rows;
    for (size_t at = data; text.compare(at, 2, "\r\n") != 0;) {
        const size_t end = text.find("\r\n", at) + 2;
        rows.insert(rows.begin(), text.substr(at, end - at));
        at = end;
    }
    std::string reversed;
    for (const std::string& r : rows) reversed += r;
    text.replace(data, reversed.size(), reversed);
    std::string out;
    ASSERT_TRUE(storage::Utf8ToCp932(text, out));
    WriteBytes(dir / "u.lgd", out);

    AppObjects loaded;
    const storage::LoadReport report = storage::LoadLedger(loaded, dir / "u.lgd");
    // Only the details are left out: the plays themselves are no damage.
    EXPECT_FALSE(report.damage.found()) << report.damage.line << ": " << report.damage.seen;
    // Six plays had details; the middle one of seven stays in its place, the other five match nothing now.
    EXPECT_EQ(report.droppedDetails, 5);
    ASSERT_EQ(loaded.Plays.ListCount(), 7);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(loaded.Plays.Records()[size_t(k)].HasDetails(), k == 3) << k;
    EXPECT_EQ(loaded.KindList.Count(), 5);
}

}  // namespace
