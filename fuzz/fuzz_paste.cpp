// The entry grid's paste of arbitrary clipboard text into a grid of varying
// size at a varying current cell, then the check and the storing of the rows.
//
// Input: five parameter bytes (number of plays in the grid, a seed for them,
// current row, current column, sound option), then the clipboard text.
//
// Properties:
// - The paste either refuses (a message, the grid unchanged) or lays the
//   block out as block text says: rows end at CR, CR LF or a lone LF, cells at
//   TAB; the grid grows by the number of row ends; cells right of the widest
//   terminated row (or of the only row) are dropped; comments take their stored
//   form; every other cell keeps its text.
// - Copying that selection and pasting it at the same cell changes no cell
//   (once the current row has been recomputed, as setting the selection does).
// - DataCheck false leaves the plays alone; true means SaveEntries stores:
//   dated rows with an amount, in date order, with storable comments.
// - Opening the grid again on the stored plays and storing gives the same plays.
// - The stored ledger saved to a file and loaded again is exactly the same.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/records.h"
#include "entry/entry_grid.h"
#include "fuzz_support.h"
#include "storage/user_file.h"
#include "support/fakes.h"
#include "ui/services.h"

namespace {

// The test doubles, every message box answered with its first button.
struct Services : fakes::FakeServices {
    Services() { dialogs.allowDefaultAnswers = true; }
};

using Cells = std::vector<std::array<std::string, entry::kColumnCount>>;

Cells Snapshot(const entry::EntryGrid& grid) {
    Cells cells(size_t(grid.RowCount()));
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < entry::kColumnCount; ++c) cells[size_t(r)][size_t(c)] = grid.Cell(r, c);
    }
    return cells;
}

// A few plays from a seed: valid dates, amounts of both signs, known and
// unknown Ids, comments with the characters that matter to the file.
std::vector<PlayRecord> MakePlays(int count, uint32_t seed) {
    static const char* const kComments[] = {"", "確変", "連チャン～！,3回", "\\100", "ｽｰﾊﾟｰ　ﾀﾞｲﾅﾑ", "  空白  "};
    static const int16_t kStores[] = {0, 1, 2, 55};
    std::vector<PlayRecord> plays;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    for (int i = 0; i < count; ++i) {
        PlayRecord p;
        p.DYear = int16_t(1950 + next() % 101);
        p.DMonth = int16_t(1 + next() % 12);
        p.DDay = int16_t(1 + next() % 28);
        p.DToushi = int32_t(next() % 100000) - 1000;
        p.DKaishuu = int32_t(next() % 100000);
        p.DSId = kStores[next() % 4];
        p.DMId = next() % 2 ? 7 : 0;
        p.DComment = kComments[next() % 6];
        plays.push_back(p);
    }
    return plays;
}

// Block text as rows of cells, read independently of the grid.
struct Block {
    std::vector<std::vector<std::string>> rows;  // the rows that receive cells
    int32_t rowEnds = 0;
    int tabs = 0;  // widest terminated row, or the tabs of an unterminated only row
};

Block ParseBlock(std::string_view s) {
    Block b;
    std::vector<std::string> row(1);
    int tabsInRow = 0;
    bool ended = false;  // the last thing read was a row end
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        ended = false;
        if (ch == '\t') {
            row.emplace_back();
            ++tabsInRow;
        } else if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            b.rows.push_back(row);
            row.assign(1, std::string());
            ++b.rowEnds;
            b.tabs = std::max(b.tabs, tabsInRow);
            tabsInRow = 0;
            ended = true;
        } else {
            row.back() += ch;
        }
    }
    if (!ended) b.rows.push_back(row);
    if (b.rowEnds == 0) b.tabs = tabsInRow;
    return b;
}

bool HasControl(std::string_view text) {
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

void CheckPaste(entry::EntryGrid& grid, Services& fx, const std::string& text) {
    const int32_t r = grid.Row();
    const int c = grid.Col();
    const Cells before = Snapshot(grid);
    const size_t messages = fx.dialogs.shown.size();
    fx.clipboard.text = text;
    grid.EPaste_Click();

    const Block block = ParseBlock(text);
    const int endCol = std::min(c + block.tabs, entry::kColumnCount - 1);
    Cells expected = before;
    expected.resize(before.size() + size_t(block.rowEnds));
    std::optional<int32_t> refusedRow;
    for (size_t i = 0; i < block.rows.size() && !refusedRow; ++i) {
        for (size_t j = 0; j < block.rows[i].size() && c + int(j) <= endCol; ++j) {
            const int col = c + int(j);
            const std::string& cell = block.rows[i][j];
            std::optional<std::string> stored = cell;
            if (col == entry::kColComment) {
                stored = storage::StorableText(cell);
            } else if (HasControl(cell)) {
                stored.reset();
            }
            if (!stored) {
                refusedRow = r + int32_t(i);
                break;
            }
            expected[size_t(r) + i][size_t(col)] = *stored;
        }
    }

    if (refusedRow) {
        FUZZ_REQUIRE(fx.dialogs.shown.size() == messages + 1);
        FUZZ_REQUIRE(fx.dialogs.shown.back().text.rfind(std::to_string(*refusedRow) + "行目", 0) == 0);
        FUZZ_REQUIRE(Snapshot(grid) == before);
        return;
    }
    FUZZ_REQUIRE(fx.dialogs.shown.size() == messages);
    FUZZ_REQUIRE(grid.Row() == r && grid.Col() == c);
    FUZZ_REQUIRE((grid.Selection() == entry::CellRect{r, r + block.rowEnds, c, endCol}));
    FUZZ_REQUIRE(Snapshot(grid) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int playCount = in.Byte() % 24;
    const uint32_t seed = in.Byte();
    const int rowChoice = in.Byte();
    const int col = in.Byte() % entry::kColumnCount;
    const bool sound = in.Byte() & 1;
    const std::string text(in.Rest());

    Services fx;
    AppObjects app;
    app.Settings.Sound = sound;
    app.StoreList.Append({1, "駅前店"});
    app.StoreList.Append({2, "本店"});
    app.MachineList.Append({7, "海物語"});
    app.Plays.Replace(MakePlays(playCount, seed));
    const std::vector<PlayRecord> playsBefore = app.Plays.Records();

    entry::EntryGrid grid(app, fx.services);
    grid.Form_Load();
    // Any entry row, or a little past the last one (the grid grows to it).
    grid.MoveSel(col, 1 + rowChoice % (grid.LastRow() + 3));

    CheckPaste(grid, fx, text);
    if (fx.dialogs.shown.empty()) {
        // The selection copied and pasted back at the same cell. Setting the
        // selection recomputes the current row (pasted cells are not
        // recomputed, so it may change now); do that first, then the paste
        // must change nothing.
        grid.IGrid_SelChange();
        const int32_t rows = grid.RowCount();
        const Cells pasted = Snapshot(grid);
        grid.HCopy_Click();
        const std::string copied = fx.clipboard.text;
        grid.EPaste_Click();
        FUZZ_REQUIRE(fx.dialogs.shown.empty());
        const Cells again = Snapshot(grid);
        const int32_t grown = int32_t(again.size()) - rows;
        FUZZ_REQUIRE(grown == ParseBlock(copied).rowEnds);
        FUZZ_REQUIRE(Cells(again.begin(), again.begin() + rows) == pasted);
        for (size_t k = size_t(rows); k < again.size(); ++k) {
            FUZZ_REQUIRE(again[k] == (std::array<std::string, entry::kColumnCount>{}));
        }
    }

    const size_t messages = fx.dialogs.shown.size();
    if (!grid.DataCheck()) {
        FUZZ_REQUIRE(fx.dialogs.shown.size() == messages + 1);
        FUZZ_REQUIRE(app.Plays.Records() == playsBefore);
        FUZZ_REQUIRE(!app.Settings.Corrected);
        return 0;
    }
    FUZZ_REQUIRE(grid.SaveEntries());
    FUZZ_REQUIRE(app.Settings.Corrected);
    const std::vector<PlayRecord> stored = app.Plays.Records();
    FUZZ_REQUIRE(int32_t(stored.size()) <= grid.LastRow());
    std::string youbi;
    for (size_t k = 0; k < stored.size(); ++k) {
        const PlayRecord& p = stored[k];
        FUZZ_REQUIRE(app.Calendar.CalcYoubi(youbi, p.DYear, p.DMonth, p.DDay));
        FUZZ_REQUIRE(p.DToushi != 0 || p.DKaishuu != 0);
        FUZZ_REQUIRE(entry::StorableText(p.DComment));
        if (k > 0) {
            const PlayRecord& q = stored[k - 1];
            FUZZ_REQUIRE(std::tie(q.DYear, q.DMonth, q.DDay) <= std::tie(p.DYear, p.DMonth, p.DDay));
        }
    }

    // Opening the grid on what was stored and storing again changes nothing.
    {
        Services fx2;
        entry::EntryGrid reopened(app, fx2.services);
        reopened.Form_Load();
        FUZZ_REQUIRE(reopened.SaveEntries());
        FUZZ_REQUIRE(fx2.dialogs.shown.empty());
        FUZZ_REQUIRE(app.Plays.Records() == stored);
    }

    // Saved and loaded again: exactly the same.
    std::string bytes;
    FUZZ_REQUIRE(storage::LedgerBytes(app, bytes));
    const std::string file = fuzz::ScratchFolder::File("paste.lgd");
    fuzz::WriteBytes(file, bytes);
    AppObjects loaded;
    FUZZ_REQUIRE(storage::LoadUser(loaded, file));
    FUZZ_REQUIRE(loaded.Plays.Records() == stored);
    FUZZ_REQUIRE(loaded.StoreList.Records() == app.StoreList.Records());
    FUZZ_REQUIRE(loaded.MachineList.Records() == app.MachineList.Records());
    FUZZ_REQUIRE(loaded.Settings.Sound == app.Settings.Sound);
    return 0;
}
