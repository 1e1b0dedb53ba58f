// The entry grid's CSV export read by a real spreadsheet: LibreOffice Calc,
// headless, opens the file and writes it out again as CSV, quoting every text
// cell and no number. Amounts must come back as numbers, the comments that
// would be formulas as the guarded text, and Calc's file must import back
// into the same plays. Skips where LibreOffice is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../core/record_printers.h"
#include "entry/entry_grid.h"
#include "storage/csv_import.h"
#include "storage/user_file.h"
#include "support/fakes.h"

namespace {

namespace fs = std::filesystem;

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t from = 0; from <= dirs.size();) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(from, to - from)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        from = to + 1;
    }
    return "";
}

// Runs `args` with HOME set to `home`; false when it fails or outlasts `limit`.
bool RunProgram(const std::vector<std::string>& args, const std::string& home, std::chrono::seconds limit,
         const std::string& log) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::setpgid(0, 0);
        ::setenv("HOME", home.c_str(), 1);
        std::freopen(log.c_str(), "w", stdout);
        std::freopen(log.c_str(), "a", stderr);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A cell as the file writes it: its text, and whether it was in quotes.
struct Cell {
    std::string text;
    bool quoted = false;
    bool operator==(const Cell&) const = default;
};

void PrintTo(const Cell& c, std::ostream* os) { *os << (c.quoted ? "quoted " : "bare ") << c.text; }

// A plain reading of RFC 4180, kept apart from the program's own reader.
std::vector<std::vector<Cell>> ParseCsv(std::string_view s) {
    if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
    std::vector<std::vector<Cell>> rows;
    std::vector<Cell> row;
    Cell cell;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"' && cell.text.empty() && !cell.quoted) {
            cell.quoted = true;
            for (++i; i < s.size(); ++i) {
                if (s[i] == '"') {
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        cell.text += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    cell.text += s[i];
                }
            }
            continue;
        }
        if (c == ',') {
            row.push_back(std::move(cell));
            cell = {};
        } else if (c == '\r' || c == '\n') {
            row.push_back(std::move(cell));
            cell = {};
            rows.push_back(std::move(row));
            row.clear();
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            cell.text += c;
        }
        ++i;
    }
    if (!row.empty() || !cell.text.empty() || cell.quoted) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A ledger with what a spreadsheet could take for something else.
AppObjects Ledger() {
    AppObjects app;
    app.StoreList.Append({1, "駅前ホール"});
    app.StoreList.Append({2, "パーラー,大王"});
    app.MachineList.Append({3, "海物語"});
    app.MachineList.Append({12, "-CR慶次-"});
    app.KindList.Append({1, "4円パチンコ", 4, KindUnit::Ball, 4});
    const std::vector<std::string> comments = {
        "=cmd|' /C calc'!A0", "+かど", "@SUM(1)", "-1", "=1+1", "確変, 3回 'ST'「大当り」", "-0.50", "普通のメモ", "",
    };
    std::vector<PlayRecord> plays;
    for (size_t i = 0; i < comments.size(); ++i) {
        PlayRecord p{2024, int16_t(5 + i / 4), int16_t(1 + i * 3 % 28), int32_t(10000 + 1000 * i),
                     int32_t(i % 3 == 0 ? 0 : 25000 - 4000 * int32_t(i)), int16_t(1 + i % 2), int16_t(i % 2 ? 12 : 3),
                     comments[i]};
        if (i == 1) {
            p.DStart = 10 * 60;
            p.DEnd = 15 * 60 + 30;
            p.DMinutes = 330;
            p.DKId = 1;
        }
        plays.push_back(std::move(p));
    }
    plays.push_back(PlayRecord{2025, 12, 31, 1234567890, 0, 1, 3, "年末"});  // a loss of over a billion
    // Texts a ledger can hold (no double quote, no line break).
    for (const PlayRecord& p : plays) EXPECT_TRUE(storage::IsStoredForm(p.DComment)) << p.DComment;
    app.Plays.Replace(plays);
    app.Recalc();
    return app;
}

TEST(CsvThroughCalc, AmountsStayNumbersGuardedTextsStayTextAndThePlaysComeBack) {
    const std::string soffice = FindOnPath("soffice");
    if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: tools/setup.sh installs it";
    fakes::TempFolder dir;
    fakes::FakeServices fx;
    AppObjects app = Ledger();
    entry::EntryGrid grid(app, fx.services);
    grid.Form_Load();
    const std::string exported = grid.CsvFileText();
    {
        std::ofstream(dir / "ledger.csv", std::ios::binary) << exported;
        // Beside it, what the guard is for: unguarded, Calc reads these as a formula and a number.
        std::ofstream(dir / "control.csv", std::ios::binary) << "=1+1,\"-1\",\"'=1+1\"\r\n";
    }

    // Calc's own profile in the temporary folder, so runs never share one.
    // Export options: comma, double quote, UTF-8, and every text cell quoted.
    const bool converted = RunProgram({soffice, "-env:UserInstallation=file://" + dir / "profile", "--headless",
                                "--infilter=CSV:44,34,76,1", "--convert-to",
                                "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", "--outdir", dir / "calc",
                                dir / "ledger.csv", dir / "control.csv"},
                               dir.path(), std::chrono::seconds(180), dir / "soffice.log");
    ASSERT_TRUE(converted) << ReadAll(dir / "soffice.log");
    const std::string back = ReadAll(dir / "calc/ledger.csv");
    ASSERT_FALSE(back.empty()) << ReadAll(dir / "soffice.log");

    EXPECT_EQ(ParseCsv(ReadAll(dir / "calc/control.csv")),
              (std::vector<std::vector<Cell>>{{{"2", false}, {"-1", false}, {"'=1+1", true}}}))
        << "Calc no longer reads a formula from CSV: this test shows nothing";

    const auto sent = ParseCsv(exported);
    const auto got = ParseCsv(back);
    ASSERT_EQ(got.size(), sent.size()) << back;
    ASSERT_EQ(sent.size(), app.Plays.Records().size() + 1);
    const std::vector<Cell>& headings = sent[0];
    for (size_t r = 1; r < sent.size(); ++r) {
        ASSERT_EQ(got[r].size(), headings.size()) << "row " << r;
        for (size_t c = 0; c < headings.size(); ++c) {
            const std::string& heading = headings[c].text;
            SCOPED_TRACE("row " + std::to_string(r) + " " + heading);
            const bool time = heading == "開始" || heading == "終了" || heading == "稼働";
            const bool number = time || heading == "年" || heading == "月" || heading == "日" || heading == "投資" ||
                                heading == "回収" || heading == "収支" || heading.ends_with("ID");
            // The same text (times in Calc's own form, read back below), and
            // a number exactly where Ledgo wrote one.
            if (!time) {
                EXPECT_EQ(got[r][c].text, sent[r][c].text);
            }
            if (!sent[r][c].text.empty()) {
                EXPECT_EQ(got[r][c].quoted, !number) << (number ? "read as text" : "read as a number or formula");
            }
        }
    }
    // What a spreadsheet would otherwise run is there as the guarded text.
    const size_t comment = size_t(std::find_if(headings.begin(), headings.end(),
                                               [](const Cell& h) { return h.text == "コメント"; }) -
                                  headings.begin());
    ASSERT_LT(comment, headings.size());
    EXPECT_EQ(got[1][comment], (Cell{"'=cmd|' /C calc'!A0", true}));
    EXPECT_EQ(got[2][comment], (Cell{"'+かど", true}));
    EXPECT_EQ(got[3][comment], (Cell{"'@SUM(1)", true}));
    EXPECT_EQ(got[4][comment], (Cell{"'-1", true}));
    EXPECT_EQ(got[5][comment], (Cell{"'=1+1", true}));

    // Calc's file, imported into the same lists, is the same plays.
    AppObjects again;
    again.StoreList = app.StoreList;
    again.MachineList = app.MachineList;
    again.KindList = app.KindList;
    entry::EntryGrid empty(again, fx.services);
    empty.Form_Load();
    const storage::CsvImport imported = empty.ReadCsv(back);
    ASSERT_TRUE(imported.ok()) << imported.ErrorText();
    EXPECT_EQ(imported.noteCount, 0u) << (imported.notes.empty() ? "" : imported.notes[0].text);
    EXPECT_TRUE(imported.newStores.empty() && imported.newMachines.empty() && imported.newKinds.empty());
    std::vector<PlayRecord> plays;
    for (const storage::CsvPlay& p : imported.plays) plays.push_back(p.play);
    EXPECT_EQ(plays, app.Plays.Records());
}

}  // namespace
