#include "entry/entry_grid.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/budget.h"
#include "core/play_text.h"
#include "core/play_time.h"
#include "core/text.h"
#include "storage/csv_same.h"
#include "storage/file_io.h"
#include "storage/user_file.h"
#include "ui/csv_export.h"
#include "ui/utilities.h"

namespace entry {

const std::array<ColumnInfo, kColumnCount> kColumns = {{
    {"年", 400, Align::Right, Align::Centre, 4},
    {"月", 250, Align::Right, Align::Centre, 2},
    {"日", 250, Align::Right, Align::Centre, 2},
    {"曜", 250, Align::Centre, Align::Centre, 0},
    {"投資", 700, Align::Right, Align::Centre, 40},
    {"回収", 700, Align::Right, Align::Centre, 40},
    {"収支", 800, Align::Right, Align::Centre, 0},
    {"ID", 300, Align::Right, Align::Centre, 0},
    {"店名", 1500, Align::Left, Align::Left, 0},
    {"ID", 300, Align::Right, Align::Centre, 0},
    {"台名", 1500, Align::Left, Align::Left, 0},
    {"コメント", 1900, Align::Left, Align::Left, 40},
    {"開始", 750, Align::Right, Align::Centre, 8},
    {"終了", 750, Align::Right, Align::Centre, 8},
    {"稼働", 750, Align::Right, Align::Centre, 8},
    {"ID", 300, Align::Right, Align::Centre, 0},
    {"種別", 1500, Align::Left, Align::Left, 0},
    {"回転数", 750, Align::Right, Align::Centre, 7},
    {"大当り", 600, Align::Right, Align::Centre, 5},
    {"回転率", 600, Align::Right, Align::Centre, 0},
    {"仕事量", 1000, Align::Right, Align::Centre, 0},
    {"運", 1000, Align::Right, Align::Centre, 0},
}};

bool IsTypedColumn(int col) { return col >= 0 && col < kColumnCount && kColumns[size_t(col)].typeLimit > 0; }

bool IsChosenColumn(int col) { return col == kColStoreName || col == kColMachineName || col == kColKindName; }

namespace {

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

int PickEntry(const IdArray& ids, const NameArray& names, std::string_view typed) {
    if (typed.empty()) return 0;
    const int32_t n = SpareLastCount(ids);
    for (int32_t k = 1; k <= n; ++k) {
        const int16_t id = ids[size_t(k)];
        const std::string& name = size_t(k) < names.size() ? names[size_t(k)] : std::string();
        if (StartsWithFolded(FormatNumber(id, kAtLeastOneDigit), typed) ||
            StartsWithFolded(FormatNumber(id, kThreeDigits), typed) || StartsWithFolded(name, typed)) {
            return int(k);
        }
    }
    return 0;
}

int TabTarget(int col) {
    // Tab from the comment goes on to the next row as it always did; the
    // details are reached by clicking or the arrow keys, and Tab walks them.
    static constexpr int kTab[kColumnCount] = {1,  2,  4,  4,  5,  8,  8,  8,  10, 10, 11,
                                               -1, 13, 14, 16, 16, 17, 18, -1, -1, -1, -1};
    return col >= 0 && col < kColumnCount ? kTab[col] : -1;
}

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

std::string Decimal(int64_t v) { return std::to_string(v); }

// A play's store or machine Id as its cell shows it.
std::string IdText(int16_t id) { return Decimal(id); }

// The number texts of a play's cells, by column.
std::optional<PlayNumber> NumberOfColumn(int col) {
    switch (col) {
        case kColYear:
            return PlayNumber::Year;
        case kColMonth:
            return PlayNumber::Month;
        case kColDay:
            return PlayNumber::Day;
        case kColYoubi:
            return PlayNumber::Youbi;
        case kColToushi:
            return PlayNumber::Toushi;
        case kColKaishuu:
            return PlayNumber::Kaishuu;
        case kColShuushi:
            return PlayNumber::Balance;
        default:
            return std::nullopt;
    }
}

// Balance text for display: whole yen in the balance pattern, held inside 64 bits.
std::string BalanceText(double v) {
    // Two amounts too large for any field ("1e400" each) leave no balance at all.
    if (std::isnan(v)) return std::string();
    return FormatNumber(ClampInt64(v), kBalancePattern);
}

bool DefaultAppend(std::vector<PlayRecord>& table, PlayRecord&& play) {
    try {
        table.push_back(std::move(play));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Bytes of pasted text: TAB, CR and LF split it into cells; any other
// control character is one no cell may hold (IsControl).
enum PastedByte : uint8_t { kPlainByte, kTabByte, kLineEndByte, kControlByte };
struct PastedBytes {
    PastedByte of[256] = {};
    constexpr PastedBytes() {
        for (int b = 0; b < 0x20; ++b) of[b] = kControlByte;
        of[0x7F] = kControlByte;
        of[int('\t')] = kTabByte;
        of[int('\r')] = of[int('\n')] = kLineEndByte;
    }
};
constexpr PastedBytes kPasted;

// The bytes of pasted text that are not plain, one after the other. A
// clipboard can hold a whole ledger and its cells are short, so the bytes are
// looked at sixty-four at a time, each block giving one bit per byte.
class SpecialBytes {
public:
    explicit SpecialBytes(std::string_view s) : s_(s) { Load(0); }

    // The position of the next byte that is not plain; the text's size after the last.
    size_t Next() {
        while (mask_ == 0) {
            if (s_.size() - block_ <= 64) return s_.size();
            Load(block_ + 64);
        }
        const size_t at = block_ + size_t(std::countr_zero(mask_));
        mask_ &= mask_ - 1;
        return at;
    }

private:
    void Load(size_t block) {
        block_ = block;
        const char* p = s_.data() + block;
        const size_t n = std::min<size_t>(64, s_.size() - block);
        mask_ = 0;
#if defined(__SSE2__)
        if (n == 64) {
            // Below 0x20 (the unsigned minimum with 0x1F is the byte itself) or DEL.
            const __m128i low = _mm_set1_epi8(0x1F);
            const __m128i del = _mm_set1_epi8(0x7F);
            for (int k = 0; k < 4; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
                const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, low), v), _mm_cmpeq_epi8(v, del));
                mask_ |= uint64_t(uint16_t(_mm_movemask_epi8(special))) << (16 * k);
            }
            return;
        }
#endif
        for (size_t k = 0; k < n; ++k) {
            if (kPasted.of[uint8_t(p[k])] != kPlainByte) mask_ |= uint64_t(1) << k;
        }
    }

    std::string_view s_;
    size_t block_ = 0;
    uint64_t mask_ = 0;
};

// Walks pasted block text cell by cell: (row offset, column offset, text,
// whether the text holds a control character). TAB ends a cell; CR, CR LF
// and a lone LF end a row. A row end as the last thing in the text ends the
// block: the row after it receives no cell.
template <class F>
void ForEachPastedCell(std::string_view s, F&& f) {
    int32_t row = 0;
    int col = 0;
    size_t start = 0;
    bool control = false;
    const size_t n = s.size();
    SpecialBytes specials(s);
    for (;;) {
        size_t i = specials.Next();
        if (i == n) {
            const bool afterRowEnd = start > 0 && (s[start - 1] == '\r' || s[start - 1] == '\n');
            if (!(afterRowEnd && start == n)) f(row, col, s.substr(start), control);
            return;
        }
        const PastedByte kind = kPasted.of[uint8_t(s[i])];
        if (kind == kControlByte) {
            control = true;
            continue;
        }
        f(row, col, s.substr(start, i - start), control);
        control = false;
        if (kind == kTabByte) {
            ++col;
        } else {
            if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') i = specials.Next();
            ++row;
            col = 0;
        }
        start = ++i;
    }
}

}  // namespace

namespace {

// The cells of the counts (kColSpins..kColLuck): the counts, empty when not
// noted; 回転率 from the spins and 投資, 仕事量 and 運 from the play's
// worth, each empty without its figures.
std::string CountsCellText(const PlayRecord& p, const std::optional<PlayWorth>& worth, int col) {
    switch (col) {
        case kColSpins:
            return p.DSpins >= 0 ? Decimal(p.DSpins) : std::string();
        case kColJackpots:
            return p.DJackpots >= 0 ? Decimal(p.DJackpots) : std::string();
        case kColSpinRate: {
            const std::optional<double> rate = SpinRate(p);
            return rate ? RateText(*rate) : std::string();
        }
        case kColWork:
            return worth ? BalanceText(worth->work) : std::string();
        case kColLuck:
            return worth ? BalanceText(worth->luck) : std::string();
        default:
            return std::string();
    }
}

}  // namespace

static_assert(kColYear == 0 && kColMonth == 1 && kColDay == 2 && kColYoubi == 3 && kColToushi == 4 &&
                  kColKaishuu == 5 && kColShuushi == 6 && kColStoreId == 7 && kColStoreName == 8 &&
                  kColMachineId == 9 && kColMachineName == 10 && kColComment == 11 && kColStart == 12 &&
                  kColEnd == 13 && kColPlayed == 14 && kColKindId == 15 && kColKindName == 16 &&
                  kColSpins == 17 && kColJackpots == 18 && kColSpinRate == 19 && kColWork == 20 &&
                  kColLuck == 21 && kColumnCount == 22,
              "PlayCells lists the cells in column order");

RowCells PlayCells(const PlayRecord& p, const CalcMonth& calendar, const std::string& storeName,
                   const std::string& machineName, const std::string& kindName, const std::optional<PlayWorth>& worth) {
    PlayTexts t = TextsOf(p, calendar, storeName, machineName);
    // Each cell made in its place, in column order.
    return RowCells{std::move(t.year),
                    std::move(t.month),
                    std::move(t.day),
                    std::move(t.youbi),
                    std::move(t.toushi),
                    std::move(t.kaishuu),
                    std::move(t.balance),
                    IdText(p.DSId),
                    std::move(t.storeName),
                    IdText(p.DMId),
                    std::move(t.machineName),
                    std::move(t.comment),
                    TimeText(p.DStart),
                    TimeText(p.DEnd),
                    p.DMinutes > 0 ? TimeText(p.DMinutes) : std::string(),
                    // Most plays have no kind: their cells stay empty rather than "0" and "(不明)".
                    p.DKId != 0 ? Decimal(p.DKId) : std::string(),
                    p.DKId != 0 ? kindName : std::string(),
                    CountsCellText(p, worth, kColSpins),
                    CountsCellText(p, worth, kColJackpots),
                    CountsCellText(p, worth, kColSpinRate),
                    CountsCellText(p, worth, kColWork),
                    CountsCellText(p, worth, kColLuck)};
}

bool StorableText(std::string_view text) { return storage::IsStoredForm(text); }

std::optional<std::string> EnteredText(int col, std::string_view text) {
    if (col == kColComment) return storage::StorableText(text);
    if (HasControl(text)) return std::nullopt;
    return std::string(text);
}

namespace {

// A row whose cells are these texts.
template <size_t... Col>
std::unique_ptr<RowCells> CellsOf(const std::array<std::string_view, kColumnCount>& texts, std::index_sequence<Col...>) {
    return std::unique_ptr<RowCells>(new RowCells{std::string(texts[Col])...});
}

// EnteredText(col, text) == text, without copying the text; `control`
// tells whether the text holds a control character.
bool EnteredAsItStands(int col, std::string_view text, bool control) {
    return !control && (col != kColComment || storage::IsStoredForm(text));
}

}  // namespace

EntryGrid::EntryGrid(AppObjects& app, ui::Services& services)
    : app_(app), services_(services), appendPlay_(DefaultAppend) {
    rows_.resize(2);
    for (int c = 0; c < kColumnCount; ++c) At(0)[size_t(c)] = kColumns[size_t(c)].heading;
}

void EntryGrid::AddObserver(GridObserver* observer) { observers_.push_back(observer); }

void EntryGrid::RemoveObserver(GridObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void EntryGrid::Beep() { PlaySound(services_.sound, app_.Settings, 3); }

void EntryGrid::InputBoxChanged() {
    Notify([](GridObserver& o) { o.InputBoxChanged(); });
}

// ---- Opening ---------------------------------------------------------------

void EntryGrid::Form_Load() {
    LoadNameLists();
    SetupGrid();
    FillGrid();
}

void EntryGrid::LoadNameLists() {
    app_.ReadMasterArrays(storeIds_, storeNames_, machineIds_, machineNames_);
    kindIds_ = EmptyIdArray();
    kindNames_ = EmptyNameArray();
    for (const KindRecord& k : app_.KindList.Records()) {
        kindIds_.back() = k.DId;
        kindNames_.back() = k.DName;
        kindIds_.push_back(0);
        kindNames_.emplace_back();
    }
    ++namesGeneration_;
}

void EntryGrid::SetupGrid() {
    Notify([](GridObserver& o) { o.BeginReset(); });
    rows_.clear();
    rows_.resize(size_t(app_.Plays.ListCount()) + 6);
    for (int c = 0; c < kColumnCount; ++c) At(0)[size_t(c)] = kColumns[size_t(c)].heading;
    row_ = 1;
    col_ = 0;
    sel_ = CellRect{};
    Notify([](GridObserver& o) { o.EndReset(); });
}

std::array<int, kColumnCount> EntryGrid::SetColumnWidths(double gridWidthTwips) {
    const double w = RoundHalfEven(gridWidthTwips);
    std::array<int, kColumnCount> widths{};
    for (int i = 0; i < kColumnCount; ++i) {
        const double width = RoundHalfEven((w - 500) * kColumns[size_t(i)].baseWidth / double(kBaseWidthSum));
        widths[size_t(i)] = width > 0 ? int(width) : 0;
    }
    return widths;
}

void EntryGrid::FillGrid() {
    // The rows' texts are made when they are first needed, from the plays
    // and names as they are now.
    shownPlays_ = app_.Plays.Records();
    shownStores_ = std::make_unique<NameIndex>(app_.StoreList);
    shownMachines_ = std::make_unique<NameIndex>(app_.MachineList);
    firstImported_ = shownPlays_.size();
    importedNames_.clear();
    importedNameTexts_.clear();
    const std::vector<PlayRecord>& plays = shownPlays_;
    GrowTo(int32_t(plays.size()) + 1);
    for (size_t k = 0; k < plays.size(); ++k) rows_[k + 1] = GridRow{nullptr, int32_t(k)};
    if (!plays.empty()) {
        const int32_t last = int32_t(plays.size());
        Notify([last](GridObserver& o) { o.CellsChanged(1, 0, last, kColumnCount - 1); });
    }
    MoveSel(0, 1);
}

// ---- Cells -------------------------------------------------------------------

const PlayRecord* EntryGrid::PendingPlay(int32_t row) const {
    const GridRow& g = rows_[size_t(row)];
    return g.cells || g.play < 0 ? nullptr : &shownPlays_[size_t(g.play)];
}

void EntryGrid::MakeCells(GridRow& row) const {
    if (row.play < 0) {
        row.cells = std::make_unique<RowCells>();
        return;
    }
    const size_t k = size_t(row.play);
    const PlayRecord& p = shownPlays_[k];
    const std::string kind = k >= firstImported_ ? importedNameTexts_[importedNames_[k - firstImported_].kind]
                             : p.DKId != 0       ? app_.KindList.SeekName(p.DKId)
                                                 : std::string();
    // new with the returned cells, so they are made in place (make_unique would move them).
    row.cells.reset(new RowCells(PlayCells(p, app_.Calendar, ShownName(k, kColStoreName), ShownName(k, kColMachineName),
                                           kind, WorthOf(p, app_.KindList, app_.MachineSpecs))));
    row.play = -1;
}

const std::string& EntryGrid::ShownName(size_t play, int col) const {
    if (play >= firstImported_) {
        const ImportedNames& n = importedNames_[play - firstImported_];
        return importedNameTexts_[col == kColStoreName ? n.store : n.machine];
    }
    const int16_t id = col == kColStoreName ? shownPlays_[play].DSId : shownPlays_[play].DMId;
    return col == kColStoreName ? shownStores_->Name(id) : shownMachines_->Name(id);
}

RowCells& EntryGrid::At(int32_t row) {
    GridRow& g = rows_[size_t(row)];
    if (!g.cells) MakeCells(g);
    return *g.cells;
}

const RowCells& EntryGrid::At(int32_t row) const {
    static const RowCells kEmptyRow;
    GridRow& g = rows_[size_t(row)];
    if (!g.cells) {
        if (g.play < 0) return kEmptyRow;
        MakeCells(g);
    }
    return *g.cells;
}

// A row of a play always has text (its amounts are never empty).
bool EntryGrid::HasText(int32_t row) const {
    const GridRow& g = rows_[size_t(row)];
    if (!g.cells) return g.play >= 0;
    return std::any_of(g.cells->begin(), g.cells->end(), [](const std::string& c) { return !c.empty(); });
}

const std::string& EntryGrid::Cell(int32_t row, int col) const {
    static const std::string kEmpty;
    if (row < 0 || row >= RowCount() || col < 0 || col >= kColumnCount) return kEmpty;
    // The texts a play's row takes as they stand need not make the row.
    if (const PlayRecord* p = PendingPlay(row)) {
        if (col == kColComment) return p->DComment;
        if (col == kColStoreName || col == kColMachineName) return ShownName(size_t(rows_[size_t(row)].play), col);
    }
    return At(row)[size_t(col)];
}

const std::string& EntryGrid::TextForWidth(int32_t row, int col) const {
    if (row >= 1 && row < RowCount() && col >= 0 && col < kColumnCount) {
        if (const PlayRecord* p = PendingPlay(row)) {
            if (const std::optional<PlayNumber> n = NumberOfColumn(col)) {
                NumberText(*p, app_.Calendar, *n, measured_);
                return measured_;
            }
            if (col == kColStoreId || col == kColMachineId) {
                measured_ = IdText(col == kColStoreId ? p->DSId : p->DMId);
                return measured_;
            }
            if (col >= kColSpins && col <= kColLuck) {
                // Only 仕事量 and 運 need the play's worth looked up.
                const std::optional<PlayWorth> worth =
                    col >= kColWork ? WorthOf(*p, app_.KindList, app_.MachineSpecs) : std::nullopt;
                measured_ = CountsCellText(*p, worth, col);
                return measured_;
            }
        }
    }
    return Cell(row, col);
}

double EntryGrid::CellValue(int32_t row, int col) const {
    // A play's number cells read back as the play's own numbers: an empty
    // date part is 0, the rest are plain whole numbers.
    if (row >= 1 && row < RowCount()) {
        if (const PlayRecord* p = PendingPlay(row)) {
            switch (col) {
                case kColYear:
                    return p->DYear;
                case kColMonth:
                    return p->DMonth;
                case kColDay:
                    return p->DDay;
                case kColToushi:
                    return p->DToushi;
                case kColKaishuu:
                    return p->DKaishuu;
                case kColStoreId:
                    return p->DSId;
                case kColMachineId:
                    return p->DMId;
                default:
                    break;
            }
        }
    }
    return TextValue(Cell(row, col));
}

namespace {
bool Blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }
}  // namespace

bool EntryGrid::CellTyped(int32_t row, int col) const {
    if (!IsTypedColumn(col)) return false;
    return col != kColPlayed || Blank(Cell(row, kColStart)) || Blank(Cell(row, kColEnd));
}

void EntryGrid::PutCell(int32_t row, int col, std::string text) {
    if (row < 1 || row >= RowCount() || col < 0 || col >= kColumnCount) return;
    At(row)[size_t(col)] = std::move(text);
    Notify([row, col](GridObserver& o) { o.CellsChanged(row, col, row, col); });
    // The text box shows the current cell; only its own edits may run ahead of it.
    if (row == row_ && col == col_ && !inTextChange_) RefreshInputText();
}

void EntryGrid::RefreshInputText() {
    if (box_ != InputBox::Text) return;
    const std::string& text = Cell(row_, col_);
    if (inputText_ == text) return;
    inputText_ = text;
    InputBoxChanged();
}

void EntryGrid::SetCellText(int32_t row, int col, const std::string& text) {
    if (row < 1 || row >= RowCount() || col < 0 || col >= kColumnCount) return;
    if (row != row_ || col != col_) {
        row_ = row;
        col_ = col;
        Notify([](GridObserver& o) { o.SelectionSet(); });
    }
    PutCell(row, col, text);
}

void EntryGrid::GrowTo(int32_t rowCount) {
    if (rowCount <= RowCount()) return;
    const int32_t first = RowCount();
    Notify([first, rowCount](GridObserver& o) { o.BeginInsertRows(first, rowCount - 1); });
    rows_.resize(size_t(rowCount));
    Notify([](GridObserver& o) { o.EndInsertRows(); });
}

void EntryGrid::SetSelection(int32_t row, int col, const CellRect& rect) {
    row_ = row;
    col_ = col;
    sel_ = rect;
    Notify([](GridObserver& o) { o.SelectionSet(); });
}

void EntryGrid::MoveSel(int ColNo, int32_t RowNo) {
    ColNo = std::clamp(ColNo, 0, kColumnCount - 1);
    if (RowNo < 1) RowNo = 1;
    if (RowNo > LastRow()) GrowTo(RowNo + 1);
    SetSelection(RowNo, ColNo, CellRect{RowNo, RowNo, ColNo, ColNo});
    IGrid_SelChange();
}

void EntryGrid::SelectFromView(int32_t row, int col, CellRect selection) {
    if (row < 1 || row > LastRow() || col < 0 || col >= kColumnCount) return;
    if (selection.row1 > selection.row2) std::swap(selection.row1, selection.row2);
    if (selection.col1 > selection.col2) std::swap(selection.col1, selection.col2);
    selection.row1 = std::clamp(selection.row1, int32_t(1), LastRow());
    selection.row2 = std::clamp(selection.row2, int32_t(1), LastRow());
    selection.col1 = std::clamp(selection.col1, 0, kColumnCount - 1);
    selection.col2 = std::clamp(selection.col2, 0, kColumnCount - 1);
    if (row == row_ && col == col_ && selection == sel_) return;
    row_ = row;
    col_ = col;
    sel_ = selection;
    IGrid_SelChange();
}

// ---- Editing -----------------------------------------------------------------

void EntryGrid::IGrid_SelChange() {
    replaceOnType_ = true;
    pickTyped_.clear();
    if (CellTyped(row_, col_)) {
        box_ = InputBox::Text;
        inputText_ = Cell(row_, col_);
        InputBoxChanged();
        // Filling the text box counts as its change: the cell keeps its text
        // and the row is recomputed.
        inTextChange_ = true;
        RecalcRow();
        inTextChange_ = false;
        RefreshInputText();
    } else if (col_ == kColStoreName) {
        box_ = InputBox::Combo;
        FillCombo(ComboList::Stores);
    } else if (col_ == kColMachineName) {
        box_ = InputBox::Combo;
        FillCombo(ComboList::Machines);
    } else if (col_ == kColKindName) {
        box_ = InputBox::Combo;
        FillCombo(ComboList::Kinds);
    } else {
        box_ = InputBox::None;
        InputBoxChanged();
    }
}

void EntryGrid::StartEdit() {
    if (CellTyped(row_, col_)) {
        Notify([](GridObserver& o) { o.FocusInputBox(InputBox::Text); });
    } else if (IsChosenColumn(col_)) {
        Notify([](GridObserver& o) { o.FocusInputBox(InputBox::Combo); });
    } else {
        Beep();
    }
}

void EntryGrid::IGrid_KeyPress(std::string_view k) {
    if (k == "\t") {
        const int to = TabTarget(col_);
        if (to < 0) {
            MoveSel(0, row_ + 1);
        } else {
            MoveSel(to, row_);
        }
        return;
    }
    if (k == "\r") {
        StartEdit();
        return;
    }
    if (IsChosenColumn(col_) && box_ == InputBox::Combo) {
        PickByTyping(k);
        return;
    }
    if (!CellTyped(row_, col_)) {
        Beep();
        return;
    }
    const bool backspace = k == "\b";
    // Characters the cell may not hold are refused like any refused key.
    std::optional<std::string> entered;
    if (!backspace) {
        if (!k.empty()) entered = EnteredText(col_, k);
        if (!entered) {
            Beep();
            return;
        }
    }
    std::string text = Cell(row_, col_);
    if (replaceOnType_) {
        text.clear();
        replaceOnType_ = false;
    }
    if (backspace) {
        PopLastCharacter(text);
    } else if (Utf8Length(text) < size_t(kColumns[size_t(col_)].typeLimit)) {
        text += *entered;
    } else {
        Beep();
    }
    PutCell(row_, col_, std::move(text));
    RecalcRow();
}

void EntryGrid::PickByTyping(std::string_view k) {
    std::string typed = pickTyped_;
    if (k == "\b") {
        PopLastCharacter(typed);
    } else if (!k.empty() && static_cast<unsigned char>(k[0]) >= 0x20 && k[0] != 0x7F) {
        typed += k;
    } else {
        Beep();
        return;
    }
    const bool stores = col_ == kColStoreName;
    const int k1 = typed.empty() ? 0 : PickEntry(stores ? storeIds_ : machineIds_, stores ? storeNames_ : machineNames_, typed);
    if (!typed.empty() && k1 == 0) {
        Beep();  // nothing starts so: what was typed so far stays
        return;
    }
    pickTyped_ = std::move(typed);
    if (k1 > 0) ICombo_Click(k1);
}

void EntryGrid::TypeText(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t n = std::min(Utf8SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        IGrid_KeyPress(text.substr(i, n));
        i += n;
    }
}

bool EntryGrid::IText_Change(const std::string& text) {
    if (box_ != InputBox::Text || !CellTyped(row_, col_)) return false;
    std::optional<std::string> entered = EnteredText(col_, text);
    if (!entered) {
        Beep();
        return false;
    }
    inputText_ = *entered;
    inTextChange_ = true;
    PutCell(row_, col_, std::move(*entered));
    RecalcRow();
    inTextChange_ = false;
    return true;
}

void EntryGrid::RecalcRow() {
    const int32_t r = row_;
    const int c = col_;
    if (r < 1 || r > LastRow()) return;
    const double y = RoundHalfEven(CellValue(r, kColYear));
    const double m = RoundHalfEven(CellValue(r, kColMonth));
    const double d = RoundHalfEven(CellValue(r, kColDay));
    const double v = CellValue(r, kColToushi);
    const double p = RoundHalfEven(CellValue(r, kColKaishuu));

    // Missing date parts come from the row above when the row has later values.
    bool copied = false;
    auto copyDown = [&](int col) {
        if (CellValue(r - 1, col) != 0) {
            PutCell(r, col, Cell(r - 1, col));
            copied = true;
        }
    };
    if (y == 0 && m + d + v + p != 0) copyDown(kColYear);
    if (m == 0 && d + v + p != 0) copyDown(kColMonth);
    if (d == 0 && v + p != 0) copyDown(kColDay);

    if (c == kColYear || c == kColMonth || c == kColDay || copied) {
        std::string youbi;
        const bool ok = app_.Calendar.CalcYoubi(youbi, ClampInt16(CellValue(r, kColYear)),
                                                ClampInt16(CellValue(r, kColMonth)), ClampInt16(CellValue(r, kColDay)));
        PutCell(r, kColYoubi, ok ? youbi : std::string());
    }
    if (c == kColToushi || c == kColKaishuu || c == kColShuushi) {
        const double v2 = CellValue(r, kColToushi);
        const double p2 = RoundHalfEven(CellValue(r, kColKaishuu));
        PutCell(r, kColShuushi, p2 == 0 && v2 == 0 ? std::string() : BalanceText(p2 - v2));
    }
    // 稼働 follows the two times while both are filled in; with either
    // missing it keeps what it holds, so it can be typed.
    if (c == kColStart || c == kColEnd) {
        const std::string& start = Cell(r, kColStart);
        const std::string& end = Cell(r, kColEnd);
        if (!Blank(start) && !Blank(end)) {
            const std::optional<int16_t> from = ReadClockTime(start);
            const std::optional<int16_t> to = ReadClockTime(end);
            PutCell(r, kColPlayed, from && to ? TimeText(MinutesBetween(*from, *to)) : std::string());
        }
    }
    if (c == kColToushi || c == kColKaishuu || c == kColShuushi || c == kColSpins || c == kColJackpots) {
        RecalcWorth(r);
    }
}

void EntryGrid::RecalcWorth(int32_t r) {
    SetWorthCells(r);
    Notify([r](GridObserver& o) { o.CellsChanged(r, kColSpinRate, r, kColLuck); });
}

void EntryGrid::SetWorthCells(int32_t r) {
    PlayRecord p;
    p.DToushi = ClampInt32(CellValue(r, kColToushi));
    p.DKaishuu = ClampInt32(CellValue(r, kColKaishuu));
    p.DMId = ClampInt16(CellValue(r, kColMachineId));
    p.DKId = ClampInt16(CellValue(r, kColKindId));
    p.DSpins = ReadCount(Cell(r, kColSpins), kMaxSpins).value_or(PlayRecord::kNotNoted);
    p.DJackpots = ReadCount(Cell(r, kColJackpots), kMaxJackpots).value_or(PlayRecord::kNotNoted);
    const std::optional<PlayWorth> worth = WorthOf(p, app_.KindList, app_.MachineSpecs);
    RowCells& cells = At(r);
    for (int col = kColSpinRate; col <= kColLuck; ++col) cells[size_t(col)] = CountsCellText(p, worth, col);
}

void EntryGrid::FillCombo(ComboList list) {
    if (list == ComboList::None) return;
    const int idCol = list == ComboList::Stores ? kColStoreId : list == ComboList::Machines ? kColMachineId : kColKindId;
    const NameArray& names = list == ComboList::Stores     ? storeNames_
                             : list == ComboList::Machines ? machineNames_
                                                           : kindNames_;
    if (comboList_ != list || comboNamesGeneration_ != namesGeneration_) {
        comboItems_.clear();
        const int32_t n = SpareLastCount(names);
        comboItems_.reserve(size_t(n) + 1);
        comboItems_.push_back(kUnknownName);
        for (int32_t k = 1; k <= n; ++k) comboItems_.push_back(names[size_t(k)]);
        comboList_ = list;
        comboNamesGeneration_ = namesGeneration_;
        ++comboGeneration_;
    }
    const double i = RoundHalfEven(CellValue(row_, idCol));
    int position = 0;
    if (i != 0) {
        const std::optional<int16_t> id = ToInt16(i);
        if (id) {
            position = list == ComboList::Stores     ? int(app_.StoreList.SeekJunban(*id))
                       : list == ComboList::Machines ? int(app_.MachineList.SeekJunban(*id))
                                                     : int(app_.KindList.SeekJunban(*id));
        }
    }
    if (position < 0 || position >= int(comboItems_.size())) position = 0;
    comboIndex_ = position;
    InputBoxChanged();
    ICombo_Click(position);
}

void EntryGrid::ICombo_Click(int k) {
    const int c = col_;
    if (!IsChosenColumn(c)) return;
    const int idCol = c - 1;
    if (k <= 0 || k >= int(comboItems_.size())) {
        if (Cell(row_, kColShuushi).empty()) {
            PutCell(row_, idCol, std::string());
            PutCell(row_, c, std::string());
        } else {
            PutCell(row_, idCol, FormatNumber(0, kAtLeastOneDigit));
            PutCell(row_, c, kUnknownName);
        }
    } else {
        const IdArray& ids = c == kColStoreName ? storeIds_ : c == kColMachineName ? machineIds_ : kindIds_;
        const int16_t id = size_t(k) < ids.size() ? ids[size_t(k)] : int16_t(0);
        PutCell(row_, idCol, FormatNumber(id, kDigitsOrEmpty));
        PutCell(row_, c, comboItems_[size_t(k)]);
    }
    // The machine and the kind decide the play's worth.
    if (c != kColStoreName) RecalcWorth(row_);
    if (comboIndex_ != k) {
        comboIndex_ = k;
        InputBoxChanged();
    }
}

void EntryGrid::MasterEdited(ComboList list) {
    LoadNameLists();
    // The machines' specs may have changed: the rows made so far work their
    // figures out afresh (the others are made from the specs as they are).
    if (list == ComboList::Machines) {
        int32_t first = 0;
        int32_t last = 0;
        for (int32_t r = 1; r <= LastRow(); ++r) {
            if (!rows_[size_t(r)].cells) continue;
            SetWorthCells(r);
            if (first == 0) first = r;
            last = r;
        }
        if (first != 0) Notify([first, last](GridObserver& o) { o.CellsChanged(first, kColSpinRate, last, kColLuck); });
    }
    if (list == ComboList::Stores && col_ == kColStoreName) FillCombo(ComboList::Stores);
    if (list == ComboList::Machines && col_ == kColMachineName) FillCombo(ComboList::Machines);
    if (list == ComboList::Kinds && col_ == kColKindName) FillCombo(ComboList::Kinds);
}

// ---- Row operations, clipboard and sorting -------------------------------------

void EntryGrid::EGyouInsert_Click() {
    const int32_t r = row_;
    Notify([r](GridObserver& o) { o.BeginInsertRows(r, r); });
    rows_.insert(rows_.begin() + r, GridRow{});
    Notify([](GridObserver& o) { o.EndInsertRows(); });
    MoveSel(col_, r);
}

void EntryGrid::EGyouDel_Click() {
    if (services_.dialogs.MsgBox(kDeleteRowText, ui::Buttons::OKCancel, ui::Icon::Exclamation, kDeleteRowCaption) !=
        ui::Answer::OK) {
        return;
    }
    const int32_t r = row_;
    if (LastRow() <= 1) {
        // The last entry row stays, emptied: the grid keeps one row to type into.
        EmptyRect(CellRect{1, 1, 0, kColumnCount - 1});
    } else {
        Notify([r](GridObserver& o) { o.BeginRemoveRows(r, r); });
        rows_.erase(rows_.begin() + r);
        Notify([](GridObserver& o) { o.EndRemoveRows(); });
    }
    MoveSel(col_, std::min(r, LastRow()));
}

void EntryGrid::EmptyRect(const CellRect& rect) {
    for (int32_t r = rect.row1; r <= rect.row2 && r <= LastRow(); ++r) {
        for (int c = rect.col1; c <= rect.col2; ++c) At(r)[size_t(c)].clear();
    }
    Notify([&rect](GridObserver& o) { o.CellsChanged(rect.row1, rect.col1, rect.row2, rect.col2); });
    RefreshInputText();
}

void EntryGrid::EDel_Click() { EmptyRect(sel_); }

std::string EntryGrid::BlockText(const CellRect& rect) const {
    return ui::BlockText(rect.row1, rect.col1, rect.row2, rect.col2,
                         [this](int32_t r, int32_t c) -> const std::string& { return Cell(r, int(c)); });
}

void EntryGrid::HCopy_Click() {
    services_.clipboard.Clear();
    services_.clipboard.SetText(BlockText(sel_));
}

void EntryGrid::ECut_Click() {
    services_.clipboard.SetText(BlockText(sel_));
    EDel_Click();
}

void EntryGrid::EPaste_Click() {
    const std::string s = services_.clipboard.GetText();
    // Rows and the widest row: CR, CR LF and a lone LF each end a row.
    int32_t lines = 0;
    int tabsInRow = 0;
    int widest = 0;
    int allTabs = 0;
    SpecialBytes specials(s);
    for (size_t i = specials.Next(); i < s.size(); i = specials.Next()) {
        const PastedByte kind = kPasted.of[uint8_t(s[i])];
        if (kind == kControlByte) continue;
        if (kind == kTabByte) {
            ++tabsInRow;
            ++allTabs;
        } else if (s[i] == '\r' || i == 0 || s[i - 1] != '\r') {
            ++lines;
            widest = std::max(widest, tabsInRow);
            tabsInRow = 0;
        }
    }
    const int tabs = lines != 0 ? widest : allTabs;
    const int32_t r = row_;
    const int c = col_;
    const int endCol = std::min(c + tabs, kColumnCount - 1);

    // The cells are read once, into rows of their own: nothing changes when
    // a cell would hold text the file cannot keep. Comments are taken in the
    // form the file gives back.
    struct PastedRow {
        std::unique_ptr<RowCells> cells;
        std::bitset<kColumnCount> columns;  // column k was pasted
    };
    std::vector<PastedRow> pasted(size_t(lines) + 1);
    int32_t badRow = 0;
    // A row's texts are gathered first and its cells made in one go when the
    // row is complete.
    int32_t gathering = -1;
    std::array<std::string_view, kColumnCount> texts{};
    std::array<std::string, kColumnCount> entered;  // texts taken in another form
    auto makeRow = [&] {
        if (gathering < 0) return;
        pasted[size_t(gathering)].cells = CellsOf(texts, std::make_index_sequence<kColumnCount>());
        texts = {};
    };
    ForEachPastedCell(s, [&](int32_t dr, int dc, std::string_view text, bool control) {
        const int col = c + dc;
        if (badRow != 0 || col > endCol) return;
        if (dr != gathering) {
            makeRow();
            gathering = dr;
        }
        if (EnteredAsItStands(col, text, control)) {
            texts[size_t(col)] = text;
        } else if (std::optional<std::string> form = EnteredText(col, text)) {
            entered[size_t(col)] = std::move(*form);
            texts[size_t(col)] = entered[size_t(col)];
        } else {
            badRow = r + dr;
            return;
        }
        pasted[size_t(dr)].columns.set(size_t(col));
    });
    if (badRow == 0) makeRow();
    if (badRow != 0) {
        services_.dialogs.MsgBox(std::to_string(badRow) + kPasteRefusedSuffix, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }

    GrowTo(RowCount() + lines);
    SetSelection(r, c, CellRect{r, r + lines, c, endCol});
    IGrid_SelChange();
    for (size_t dr = 0; dr < pasted.size(); ++dr) {
        PastedRow& from = pasted[dr];
        if (!from.cells) continue;
        GridRow& to = rows_[size_t(r) + dr];
        if (!to.cells && to.play < 0) {
            // An empty row becomes the pasted one as it stands.
            to.cells = std::move(from.cells);
            continue;
        }
        RowCells& cells = At(r + int32_t(dr));
        for (int col = 0; col < kColumnCount; ++col) {
            if (from.columns.test(size_t(col))) cells[size_t(col)] = std::move((*from.cells)[size_t(col)]);
        }
    }
    Notify([&](GridObserver& o) { o.CellsChanged(r, c, r + lines, endCol); });
    RefreshInputText();
}

void EntryGrid::FCSV_Click() { services_.dialogs.MsgBox(kCsvText, ui::Buttons::OK, ui::Icon::None, kCsvCaption); }

// ---- CSV files -------------------------------------------------------------------

storage::CsvRow EntryGrid::CsvHeadings() {
    storage::CsvRow h;
    for (const ColumnInfo& c : kColumns) h.emplace_back(c.heading);
    // The grid's three "ID" headings would be ambiguous in a spreadsheet.
    h[size_t(kColStoreId)] = kStoreIdHeading;
    h[size_t(kColMachineId)] = kMachineIdHeading;
    h[size_t(kColKindId)] = kKindIdHeading;
    return h;
}

int32_t EntryGrid::LastFilledRow() const {
    for (int32_t r = LastRow(); r >= 1; --r) {
        if (HasText(r)) return r;
    }
    return 0;
}

namespace {

// Investment and payout as the whole yen OK would store them.
std::string_view ExportAmount(const std::string& text, std::string& scratch) {
    const bool plain = !text.empty() && text.size() <= 15 &&
                       std::all_of(text.begin() + (text[0] == '-' ? 1 : 0), text.end(),
                                   [](char c) { return c >= '0' && c <= '9'; }) &&
                       text != "-";
    if (plain || text.empty()) return text;
    if (text.find_first_not_of(" \t") == std::string::npos) return std::string_view();
    const double v = RoundHalfEven(TextValue(text));
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e15) return text;
    scratch = Decimal(int64_t(v));
    return scratch;
}

}  // namespace

// Every row with some text, as the file gets it: the amounts as OK would read
// them, the balance as the grid shows it without the yen sign and the grouping.
template <class F>
void EntryGrid::ForEachCsvRow(F&& f) const {
    std::array<std::string_view, kColumnCount> fields;
    std::string toushi, kaishuu, balance, work, luck;
    const int32_t last = LastFilledRow();
    for (int32_t r = 1; r <= last; ++r) {
        if (!HasText(r)) continue;
        const RowCells& cells = At(r);
        for (int c = 0; c < kColumnCount; ++c) fields[size_t(c)] = cells[size_t(c)];
        fields[kColToushi] = ExportAmount(cells[kColToushi], toushi);
        fields[kColKaishuu] = ExportAmount(cells[kColKaishuu], kaishuu);
        fields[kColShuushi] = storage::PlainAmount(cells[kColShuushi], balance);
        fields[kColWork] = storage::PlainAmount(cells[kColWork], work);
        fields[kColLuck] = storage::PlainAmount(cells[kColLuck], luck);
        f(fields);
    }
}

std::vector<storage::CsvRow> EntryGrid::CsvRows() const {
    std::vector<storage::CsvRow> rows;
    ForEachCsvRow([&rows](const std::array<std::string_view, kColumnCount>& fields) {
        rows.emplace_back(fields.begin(), fields.end());
    });
    return rows;
}

std::string EntryGrid::CsvFileText() const {
    storage::CsvWriter w(size_t(LastFilledRow()) * 192);
    w.Row(CsvHeadings());
    // Names and comments stay text in a spreadsheet, also where they read as a number.
    std::array<bool, kColumnCount> textColumn{};
    for (int c = 0; c < kColumnCount; ++c) textColumn[size_t(c)] = IsChosenColumn(c) || c == kColComment || c == kColYoubi;
    ForEachCsvRow([&w, &textColumn](const std::array<std::string_view, kColumnCount>& fields) {
        w.Row(fields, textColumn);
    });
    return w.Take();
}

void EntryGrid::FCsvExport_Click() {
    if (LastFilledRow() == 0) {
        services_.dialogs.MsgBox(ui::kNothingToExport, ui::Buttons::OK, ui::Icon::Information, ui::kCsvExportCaption);
        return;
    }
    ui::ExportCsv(services_, app_.Settings.UserName, [this] { return CsvFileText(); });
}

storage::CsvImport EntryGrid::ReadCsv(std::string_view bytes) const {
    int32_t filled = 0;
    for (int32_t r = 1; r <= LastRow(); ++r) filled += HasText(r);
    storage::CsvImport imported = storage::ReadCsvPlays(bytes, app_.StoreList, app_.MachineList, app_.Calendar,
                                                        std::max(0, storage::kMaxPlays - filled), app_.KindList);
    if (!imported.ok()) return imported;
    // The plays as the grid holds them now: the ledger and what is not stored yet.
    std::vector<PlayRecord> rows;
    rows.reserve(size_t(filled));
    for (int32_t r = 1; r <= LastRow(); ++r) {
        PlayRecord p;
        int badCol = -1;
        if (!FieldsOf(r, p, badCol)) continue;
        p.DComment = Cell(r, kColComment);
        rows.push_back(std::move(p));
    }
    storage::MarkSamePlays(imported, rows);
    return imported;
}

void EntryGrid::FCsvImport_Click() {
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    const std::string path = services_.files.OpenFileName(kCsvImportCaption, folder, kCsvImportFilter);
    if (path.empty()) return;
    auto refuse = [&](const std::string& why) {
        services_.dialogs.MsgBox("「" + path + "」を読み込めませんでした。\n" + why, ui::Buttons::OK,
                                 ui::Icon::Exclamation, kCsvImportCaption);
    };
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > uintmax_t(storage::kMaxCsvBytes)) {
        refuse("ファイルが大きすぎます（64MBまで）。");
        return;
    }
    std::string bytes;
    if (!storage::ReadFileBytes(path, bytes)) {
        refuse("ファイルを開けません。");
        return;
    }
    const storage::CsvImport imported = ReadCsv(bytes);
    if (!imported.ok()) {
        refuse(imported.ErrorText());
        return;
    }
    bool withSame = false;
    if (previewCsv_ && !previewCsv_(imported, path, withSame)) return;
    AppendImported(imported, withSame);
}

void EntryGrid::AppendImported(const storage::CsvImport& imported, bool withSame) {
    if (!imported.newStores.empty() || !imported.newMachines.empty() || !imported.newKinds.empty()) {
        storage::AddEntries(app_.StoreList, imported.newStores);
        storage::AddEntries(app_.MachineList, imported.newMachines);
        storage::AddKinds(app_.KindList, imported.newKinds);
        app_.Settings.Corrected = true;
        LoadNameLists();
    }
    const size_t taken = withSame ? imported.plays.size() : imported.plays.size() - imported.samePlays;
    if (taken == 0) return;
    const int32_t first = LastFilledRow() + 1;
    const int32_t last = first + int32_t(taken) - 1;
    // Five empty rows stay below, as when the window opens.
    GrowTo(last + 6);
    // The rows below the last filled one are empty: they become the plays'
    // rows, made when they are needed like the rows of the ledger, with the
    // names the import gave them.
    shownPlays_.reserve(shownPlays_.size() + taken);
    importedNames_.reserve(importedNames_.size() + taken);
    std::unordered_map<std::string_view, uint32_t> nameAt;
    auto nameIndex = [&](const std::string& name) {
        const auto [it, added] = nameAt.try_emplace(name, uint32_t(importedNameTexts_.size()));
        if (added) importedNameTexts_.push_back(name);
        return it->second;
    };
    int32_t r = first;
    for (const storage::CsvPlay& p : imported.plays) {
        if (p.same && !withSame) continue;
        rows_[size_t(r++)] = GridRow{nullptr, int32_t(shownPlays_.size())};
        shownPlays_.push_back(p.play);
        importedNames_.push_back(ImportedNames{nameIndex(p.storeName), nameIndex(p.machineName), nameIndex(p.kindName)});
    }
    Notify([first, last](GridObserver& o) { o.CellsChanged(first, 0, last, kColumnCount - 1); });
    MoveSel(kColYear, first);
}

void EntryGrid::Swap(int32_t Gyou1, int32_t Gyou2) {
    if (Gyou1 < 1 || Gyou2 < 1 || Gyou1 > LastRow() || Gyou2 > LastRow() || Gyou1 == Gyou2) return;
    std::swap(rows_[size_t(Gyou1)], rows_[size_t(Gyou2)]);
    Notify([Gyou1](GridObserver& o) { o.CellsChanged(Gyou1, 0, Gyou1, kColumnCount - 1); });
    Notify([Gyou2](GridObserver& o) { o.CellsChanged(Gyou2, 0, Gyou2, kColumnCount - 1); });
    RefreshInputText();
}

void EntryGrid::SortRows() {
    std::vector<SortKey> keys(size_t(LastRow()) + 1);
    for (int32_t r = 1; r <= LastRow(); ++r) {
        keys[size_t(r)] = SortKey{RoundHalfEven(CellValue(r, kColYear)), RoundHalfEven(CellValue(r, kColMonth)),
                                  RoundHalfEven(CellValue(r, kColDay))};
    }
    ReorderRows(SortOrder(keys));
}

// Ascending by year, month and day; a missing part sorts after every present
// one; equal keys keep their order. This is the order of the exchange sort
// that swaps neighbours and steps back after each swap, in n log n.
std::vector<int32_t> EntryGrid::SortOrder(std::vector<SortKey>& keys) const {
    for (SortKey& k : keys) {
        if (k.y == 0) k.y = 9999;
        if (k.m == 0) k.m = 99;
        if (k.d == 0) k.d = 99;
    }
    std::vector<int32_t> order(keys.empty() ? 0 : keys.size() - 1);
    // Dates as the fields hold them (whole numbers in 16 bits, nearly
    // always): one packed number per row, its place breaking ties.
    auto fits = [](double v) { return v >= -32768 && v <= 65535 && v == std::floor(v); };
    if (std::all_of(keys.begin() + (keys.empty() ? 0 : 1), keys.end(),
                    [&fits](const SortKey& k) { return fits(k.y) && fits(k.m) && fits(k.d); })) {
        std::vector<std::pair<uint64_t, int32_t>> packed(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            const SortKey& k = keys[i + 1];
            packed[i] = {uint64_t(k.y + 32768) << 34 | uint64_t(k.m + 32768) << 17 | uint64_t(k.d + 32768),
                         int32_t(i + 1)};
        }
        std::sort(packed.begin(), packed.end());
        for (size_t i = 0; i < order.size(); ++i) order[i] = packed[i].second;
        return order;
    }
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&keys](int32_t a, int32_t b) {
        const SortKey& ka = keys[size_t(a)];
        const SortKey& kb = keys[size_t(b)];
        if (ka.y != kb.y) return ka.y < kb.y;
        if (ka.m != kb.m) return ka.m < kb.m;
        return ka.d < kb.d;
    });
    return order;
}

// Row k + 1 becomes what row order[k] was. Only whole rows move.
void EntryGrid::ReorderRows(const std::vector<int32_t>& order) {
    const int32_t n = int32_t(order.size());
    if (n < 2) return;
    std::vector<GridRow> sorted;
    sorted.reserve(rows_.size());
    sorted.push_back(std::move(rows_[0]));
    for (int32_t from : order) sorted.push_back(std::move(rows_[size_t(from)]));
    rows_ = std::move(sorted);
    Notify([n](GridObserver& o) { o.CellsChanged(1, 0, n, kColumnCount - 1); });
    RefreshInputText();
}

// ---- Storing -------------------------------------------------------------------

void EntryGrid::Report(int32_t row, const std::string& note) {
    services_.dialogs.MsgBox(std::to_string(row) + kWriteErrorSuffix + note, ui::Buttons::OK, ui::Icon::None,
                             ui::kAppTitle);
}

// The play of row r. False when a number does not fit its field; badCol is
// then that field's column.
bool EntryGrid::FieldsOf(int32_t r, PlayRecord& out, int& badCol) const {
    // A play's row not made yet reads back as that play's numbers (CellValue).
    if (const PlayRecord* p = PendingPlay(r)) {
        out.DYear = p->DYear;
        out.DMonth = p->DMonth;
        out.DDay = p->DDay;
        out.DToushi = p->DToushi;
        out.DKaishuu = p->DKaishuu;
        out.DSId = p->DSId;
        out.DMId = p->DMId;
        out.DKId = p->DKId;
        return true;
    }
    auto int16At = [&](int col, int16_t& field) {
        const std::optional<int16_t> v = ToInt16(CellValue(r, col));
        if (!v) badCol = col;
        field = v.value_or(0);
        return v.has_value();
    };
    auto int32At = [&](int col, int32_t& field) {
        const std::optional<int32_t> v = ToInt32(CellValue(r, col));
        if (!v) badCol = col;
        field = v.value_or(0);
        return v.has_value();
    };
    return int16At(kColYear, out.DYear) && int16At(kColMonth, out.DMonth) && int16At(kColDay, out.DDay) &&
           int32At(kColToushi, out.DToushi) && int32At(kColKaishuu, out.DKaishuu) && int16At(kColStoreId, out.DSId) &&
           int16At(kColMachineId, out.DMId) && int16At(kColKindId, out.DKId);
}

// The times of row r. False when a filled-in time cannot be read; badCol is
// then its column.
bool EntryGrid::DetailsOf(int32_t r, PlayRecord& out, int& badCol) const {
    // A play's row not made yet holds the play's own times.
    if (const PlayRecord* p = PendingPlay(r)) {
        out.DStart = p->DStart;
        out.DEnd = p->DEnd;
        out.DMinutes = p->DMinutes;
        out.DSpins = p->DSpins;
        out.DJackpots = p->DJackpots;
        return true;
    }
    auto countAt = [&](int col, int32_t max, int32_t& field) {
        const std::optional<int32_t> n = ReadCount(Cell(r, col), max);
        if (!n) badCol = col;
        field = n.value_or(PlayRecord::kNotNoted);
        return n.has_value();
    };
    if (!countAt(kColSpins, kMaxSpins, out.DSpins) || !countAt(kColJackpots, kMaxJackpots, out.DJackpots)) {
        return false;
    }
    auto timeAt = [&](int col, int16_t& field) {
        const std::string& text = Cell(r, col);
        if (Blank(text)) {
            field = kNoTime;
            return true;
        }
        const std::optional<int16_t> t = ReadClockTime(text);
        if (!t) badCol = col;
        field = t.value_or(kNoTime);
        return t.has_value();
    };
    if (!timeAt(kColStart, out.DStart) || !timeAt(kColEnd, out.DEnd)) return false;
    if (out.DStart >= 0 && out.DEnd >= 0) {
        out.DMinutes = MinutesBetween(out.DStart, out.DEnd);
        return true;
    }
    const std::string& played = Cell(r, kColPlayed);
    if (Blank(played)) {
        out.DMinutes = 0;
        return true;
    }
    const std::optional<int16_t> m = ReadPlayedTime(played);
    if (!m) badCol = kColPlayed;
    out.DMinutes = m.value_or(0);
    return m.has_value();
}

bool EntryGrid::DataCheck() { return CheckRows(nullptr); }

namespace {

// Which rows OK stores: those with the whole date and some amount.
bool Stored(const PlayRecord& play) {
    return play.DYear != 0 && play.DMonth != 0 && play.DDay != 0 && (play.DToushi != 0 || play.DKaishuu != 0);
}

}  // namespace

std::vector<PlayRecord> EntryGrid::PlaysAsTyped() const {
    std::vector<PlayRecord> plays;
    std::string youbi;
    for (int32_t r = 1; r <= LastRow(); ++r) {
        PlayRecord play;
        int badCol = -1;
        if (!FieldsOf(r, play, badCol)) continue;
        if (!Stored(play)) continue;
        if (!app_.Calendar.CalcYoubi(youbi, play.DYear, play.DMonth, play.DDay)) continue;
        play.DComment = storage::FileSafeText(Cell(r, kColComment));
        plays.push_back(std::move(play));
    }
    return plays;
}

// Every entry row must go into the play table as it stands: a date the
// calendar accepts (or none at all), numbers that fit their fields and a
// comment the file gives back unchanged. The first row that fails is
// reported and becomes the current cell. With `fields`, the plays of every
// row are handed back (index r - 1) so they need not be read twice, with
// their comments where they will be stored: taken here, in grid order, they
// are read where they lie one after the other, not all over memory in the
// order of the dates.
bool EntryGrid::CheckRows(std::vector<PlayRecord>* fields) {
    if (fields) {
        fields->clear();
        fields->reserve(size_t(LastRow()));
    }
    std::string youbi;
    for (int32_t r = 1; r <= LastRow(); ++r) {
        PlayRecord play;
        int badCol = -1;
        const bool fits = FieldsOf(r, play, badCol);
        const bool dateFits = badCol < 0 || badCol > kColDay;
        // A date part too large for its field is a date the calendar rejects.
        if (!dateFits || ((play.DYear != 0 || play.DMonth != 0 || play.DDay != 0) &&
                          !app_.Calendar.CalcYoubi(youbi, play.DYear, play.DMonth, play.DDay))) {
            Report(r, "");
            MoveSel(kColYear, r);
            return false;
        }
        if (!fits) {
            Report(r, kTooLargeNote);
            MoveSel(badCol, r);
            return false;
        }
        if (!DetailsOf(r, play, badCol)) {
            Report(r, badCol == kColPlayed                                 ? kPlayedNote
                      : badCol == kColSpins || badCol == kColJackpots ? kCountNote
                                                                      : kTimeNote);
            MoveSel(badCol, r);
            return false;
        }
        if (!StorableText(Cell(r, kColComment))) {
            Report(r, kUnstorableNote);
            MoveSel(kColComment, r);
            return false;
        }
        if (fields) {
            if (Stored(play)) {
                try {
                    play.DComment = Cell(r, kColComment);
                } catch (const std::bad_alloc&) {
                    Report(r, "");
                    return false;
                }
            }
            fields->push_back(std::move(play));
        }
    }
    return true;
}

bool EntryGrid::SaveEntries() {
    std::vector<PlayRecord> fields;
    if (!CheckRows(&fields)) return false;
    // The sort reads the same whole numbers the check did.
    std::vector<SortKey> keys(fields.size() + 1);
    for (size_t i = 0; i < fields.size(); ++i)
        keys[i + 1] = SortKey{double(fields[i].DYear), double(fields[i].DMonth), double(fields[i].DDay)};
    const std::vector<int32_t> order = SortOrder(keys);
    ReorderRows(order);
    // The new table is built completely before it replaces the plays, so a
    // failure part-way leaves the plays as they were.
    std::vector<PlayRecord> table;
    try {
        table.reserve(fields.size());
    } catch (const std::bad_alloc&) {
        // Grows as it goes instead.
    }
    for (int32_t r = 1; r <= int32_t(order.size()); ++r) {
        PlayRecord& play = fields[size_t(order[size_t(r - 1)] - 1)];
        if (!Stored(play)) continue;
        if (!appendPlay_(table, std::move(play))) {
            Report(r, "");
            return false;
        }
    }
    const std::vector<budget::Overrun> passed =
        budget::Crossings(app_.Plays.Records(), table, app_.Settings.Budget, app_.Calendar);
    app_.Plays.Replace(std::move(table));
    app_.Settings.Corrected = true;
    app_.Recalc();
    // Told, not asked: the plays are stored either way.
    if (!passed.empty()) {
        services_.dialogs.MsgBox(YenOnScreen(budget::CrossingMessage(passed)), ui::Buttons::OK, ui::Icon::Information,
                                 budget::kCrossingCaption);
    }
    return true;
}

}  // namespace entry
