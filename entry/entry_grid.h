// The data entry grid without widgets: cells, current cell and selection,
// typing, recomputing, the input box's state, row operations, the clipboard,
// sorting and storing the rows into the play table. The window (nyuuryoku.h)
// shows this state and forwards every event to the handler of the same name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expectation.h"
#include "core/play_text.h"
#include "core/records.h"
#include "storage/csv_import.h"
#include "ui/cells.h"
#include "ui/services.h"

namespace entry {

// The design's twelve columns, then the play's details, reached by scrolling
// to the right: the window first shows what it always showed.
inline constexpr int kDesignColumnCount = 12;
inline constexpr int kColumnCount = 22;

// Column numbers.
enum Column : int {
    kColYear = 0,
    kColMonth = 1,
    kColDay = 2,
    kColYoubi = 3,
    kColToushi = 4,
    kColKaishuu = 5,
    kColShuushi = 6,
    kColStoreId = 7,
    kColStoreName = 8,
    kColMachineId = 9,
    kColMachineName = 10,
    kColComment = 11,
    kColStart = 12,     // 開始, a time of day
    kColEnd = 13,       // 終了
    kColPlayed = 14,    // 稼働: computed from the two times, typed only without them
    kColKindId = 15,    // 種別 Id, set by the kind's choice
    kColKindName = 16,  // 種別
    kColSpins = 17,     // 回転数: normal spins, or games at a slot machine
    kColJackpots = 18,  // 大当り
    kColSpinRate = 19,  // 回転率, computed
    kColWork = 20,      // 仕事量, computed from the kind and the machine's スペック
    kColLuck = 21,      // 運, computed likewise
};

using ui::Align;

struct ColumnInfo {
    const char* heading;
    int baseWidth;       // relative width in twips; the design's columns add up to 8850
    Align data;          // alignment of the entry cells
    Align headingAlign;  // alignment of the heading cell
    int typeLimit;       // characters that can be typed straight into the grid; 0 = not typed
};
extern const std::array<ColumnInfo, kColumnCount> kColumns;
inline constexpr int kBaseWidthSum = 8850;

// Columns typed into the grid or the text box; the name columns use the
// drop-down list; the rest are computed or set by a choice.
bool IsTypedColumn(int col);
bool IsChosenColumn(int col);

// The entry of a store or machine list picked by typing: the first k (1..n)
// whose Id, with or without leading zeros, or whose name starts with `typed`
// (ASCII letters in either case); 0 when none does.
int PickEntry(const IdArray& ids, const NameArray& names, std::string_view typed);

// Tab moves to this column on the same row; -1 means column 0 of the next row.
int TabTarget(int col);

// Messages.
inline constexpr const char* kWriteErrorSuffix = "行目で書き込みエラーが発生しました。";
inline constexpr const char* kTooLargeNote = "（数値が大きすぎます）";
inline constexpr const char* kUnstorableNote = "（コメントに保存できない文字があります）";
inline constexpr const char* kTimeNote = "（時刻が読めません。10:00 のように入力して下さい）";
inline constexpr const char* kPlayedNote = "（稼働時間が読めません。5:30 や 5.5 のように、24時間までで入力して下さい）";
inline constexpr const char* kCountNote = "（回転数・大当りは0以上の整数で入力して下さい）";
inline constexpr const char* kPasteRefusedSuffix =
    "行目に保存できない文字（\" や制御文字、ファイルに書けない文字）があるため、貼り付けを中止しました。";
inline constexpr const char* kDeleteRowText = "この行を削除します。\r\nよろしいですか。";
inline constexpr const char* kDeleteRowCaption = "確認";
inline constexpr const char* kCsvText = "Excelや1-2-3からのデータの入出力はｺﾋﾟｰ&ﾍﾟｰｽﾄで簡単に行えます。";
inline constexpr const char* kCsvCaption = "説明";
inline constexpr const char* kStoreIdHeading = "店ID";
inline constexpr const char* kMachineIdHeading = "台ID";
inline constexpr const char* kKindIdHeading = "種別ID";
inline constexpr const char* kCsvImportCaption = "CSVファイルから読み込み";
inline constexpr const char* kCsvImportFilter =
    "CSV・テキストファイル (*.csv *.txt *.tsv);;すべてのファイル (*)";

using RowCells = std::array<std::string, kColumnCount>;

// The cells of a play as the grid shows it when it opens; the names are the
// ones the lists give for its Ids, `worth` its worth by its kind and スペック.
RowCells PlayCells(const PlayRecord& p, const CalcMonth& calendar, const std::string& storeName,
                   const std::string& machineName, const std::string& kindName,
                   const std::optional<PlayWorth>& worth = std::nullopt);

// True when the text goes into the file and comes back unchanged (the
// comment rule is storage::StorableText, shared with every other window).
bool StorableText(std::string_view text);
// What a cell of the column holds when this text is entered, or nothing when
// the text is refused. Only the comment reaches the file as text, so only it
// is brought into its stored form; the other columns are read as numbers or
// recomputed, and refuse only control characters (which would break the
// block text of copy and paste).
std::optional<std::string> EnteredText(int col, std::string_view text);

// Selection rectangle, inclusive, row1 <= row2 and col1 <= col2.
struct CellRect {
    int32_t row1 = 1;
    int32_t row2 = 1;
    int col1 = 0;
    int col2 = 0;
    bool operator==(const CellRect&) const = default;
};

enum class InputBox { None, Text, Combo };
enum class ComboList { None, Stores, Machines, Kinds };

// What the grid tells the window and the table model. Row numbers are grid
// rows (row 0 is the heading row).
class GridObserver {
public:
    virtual ~GridObserver() = default;
    virtual void BeginReset() {}
    virtual void EndReset() {}
    virtual void BeginInsertRows(int32_t /*first*/, int32_t /*last*/) {}
    virtual void EndInsertRows() {}
    virtual void BeginRemoveRows(int32_t /*first*/, int32_t /*last*/) {}
    virtual void EndRemoveRows() {}
    virtual void CellsChanged(int32_t /*row1*/, int /*col1*/, int32_t /*row2*/, int /*col2*/) {}
    // The program moved the current cell or set the selection.
    virtual void SelectionSet() {}
    // Which input box shows, the text box's text, or the list's entries or choice changed.
    virtual void InputBoxChanged() {}
    // StartEdit: the keyboard focus goes into this box.
    virtual void FocusInputBox(InputBox /*box*/) {}
};

class EntryGrid {
public:
    EntryGrid(AppObjects& app, ui::Services& services);

    void AddObserver(GridObserver* observer);
    void RemoveObserver(GridObserver* observer);

    // ---- Opening ----
    // LoadNameLists, SetupGrid and FillGrid; row 1, column 0 becomes current.
    void Form_Load();
    void LoadNameLists();
    // 12 columns, a heading row, one row per play and five empty rows.
    void SetupGrid();
    // Column widths in twips for a grid of this width (twips).
    static std::array<int, kColumnCount> SetColumnWidths(double gridWidthTwips);
    void FillGrid();

    // ---- Cells ----
    int32_t RowCount() const { return int32_t(rows_.size()); }  // heading row included
    int32_t LastRow() const { return RowCount() - 1; }
    const std::string& Cell(int32_t row, int col) const;
    // True when the cell is typed into: a typed column, except 稼働 on a row
    // whose 開始 and 終了 are both filled in (it is computed from them there).
    bool CellTyped(int32_t row, int col) const;
    // The cell's text for measuring its width: Cell's text, but a row the
    // grid has not made yet stays unmade. Valid until the next call.
    const std::string& TextForWidth(int32_t row, int col) const;
    // The cell's numeric value (0 for a cell that does not exist).
    double CellValue(int32_t row, int col) const;
    // Makes (row, col) the current cell and sets its text; not a change of the selection.
    void SetCellText(int32_t row, int col, const std::string& text);
    // Makes (RowNo, ColNo) the current cell and the whole selection, growing
    // the grid to RowNo + 1 rows when needed; runs IGrid_SelChange.
    void MoveSel(int ColNo, int32_t RowNo);

    // ---- Current cell and selection ----
    int32_t Row() const { return row_; }
    int Col() const { return col_; }
    const CellRect& Selection() const { return sel_; }
    bool ReplaceOnType() const { return replaceOnType_; }
    // The user moved the current cell or the selection in the table: runs
    // IGrid_SelChange when anything differs from what the grid holds.
    void SelectFromView(int32_t row, int col, CellRect selection);

    // ---- Editing ----
    void IGrid_SelChange();
    void StartEdit();
    // One typed character (UTF-8, one code point); "\t" Tab, "\r" Enter, "\b" Backspace.
    // In a store or machine name cell, what is typed picks the entry (PickEntry).
    void IGrid_KeyPress(std::string_view k);
    // What has been typed into the current name cell to pick an entry.
    const std::string& PickTyped() const { return pickTyped_; }
    // Every character of a text, one after the other (an input method's commit).
    void TypeText(std::string_view text);
    // The user changed the text box. False when the text was refused: the
    // cell keeps its text. Either way the box should show InputText(), which
    // differs from the typed text when a comment was brought into its stored form.
    bool IText_Change(const std::string& text);
    void RecalcRow();
    void FillCombo(ComboList list);
    // k is the chosen entry, -1 when nothing is chosen.
    void ICombo_Click(int k);
    // After a master editor closed: the names afresh, and the list when it is showing.
    void MasterEdited(ComboList list);

    InputBox Box() const { return box_; }
    const std::string& InputText() const { return inputText_; }
    ComboList ComboShown() const { return comboList_; }
    // Entries of the drop-down list: "(不明)" then the names.
    const std::vector<std::string>& ComboItems() const { return comboItems_; }
    int ComboIndex() const { return comboIndex_; }
    // Grows whenever the list's entries are rebuilt, so the window refills only then.
    uint64_t ComboGeneration() const { return comboGeneration_; }

    const IdArray& StoreIds() const { return storeIds_; }
    const NameArray& StoreNames() const { return storeNames_; }
    const IdArray& MachineIds() const { return machineIds_; }
    const NameArray& MachineNames() const { return machineNames_; }
    const IdArray& KindIds() const { return kindIds_; }
    const NameArray& KindNames() const { return kindNames_; }

    // ---- Row operations, clipboard and sorting ----
    void EGyouInsert_Click();
    void EGyouDel_Click();
    void EDel_Click();
    void HCopy_Click();
    void ECut_Click();
    void EPaste_Click();
    void FCSV_Click();
    // CSV files: the filled rows out to a spreadsheet, and a spreadsheet's
    // rows in after the last filled row (shown first by the previewer).
    void FCsvExport_Click();
    void FCsvImport_Click();
    // The rows FCsvExport_Click writes: every row with some text, money as plain numbers.
    std::vector<storage::CsvRow> CsvRows() const;
    // The same as the whole file's text, headings first.
    std::string CsvFileText() const;
    static storage::CsvRow CsvHeadings();
    // The last row holding any text (0 when none).
    int32_t LastFilledRow() const;
    // Reads a CSV file for appending; the lists are only read. Plays equal to
    // a row of the grid or an earlier one of the file are marked `same`.
    storage::CsvImport ReadCsv(std::string_view bytes) const;
    // Adds the new names to the lists (marking the data modified) and the
    // plays as rows after the last filled row, recomputed as typed rows; the
    // plays marked `same` only `withSame`.
    void AppendImported(const storage::CsvImport& imported, bool withSame = false);
    // Shows what a file will add; true when the player agreed, `withSame`
    // then says whether the plays marked `same` go in too. Without one every
    // file is taken, without its `same` plays.
    using CsvPreviewer =
        std::function<bool(const storage::CsvImport&, const std::string& path, bool& withSame)>;
    void SetCsvPreviewer(CsvPreviewer previewer) { previewCsv_ = std::move(previewer); }
    std::string BlockText(const CellRect& rect) const;
    void Swap(int32_t Gyou1, int32_t Gyou2);
    void SortRows();

    // ---- Storing ----
    // The plays as the rows stand now, for a recovery copy: every row with a
    // valid date and an amount, as SaveEntries would store it, in grid order;
    // rows not (yet) valid are left out. Changes nothing.
    std::vector<PlayRecord> PlaysAsTyped() const;
    bool DataCheck();
    // True when the plays were replaced (the window then closes). Says which
    // budget limits the new plays take past for the first time.
    bool SaveEntries();

    // Appends one play to the table being built; false when it cannot be
    // stored. Replaceable so a failure part-way can be tried.
    using PlayAppender = std::function<bool(std::vector<PlayRecord>&, PlayRecord&&)>;
    void SetPlayAppender(PlayAppender appender) { appendPlay_ = std::move(appender); }

private:
    // A row of the grid. A row filled from the play table keeps only the
    // play's position until its texts are needed (shown, copied or edited):
    // a full ledger opens without making 400,000 texts. An empty row holds
    // nothing.
    struct GridRow {
        std::unique_ptr<RowCells> cells;
        int32_t play = -1;  // into shownPlays_ while cells is null; -1 for an empty row
    };
    // The store or machine name (col) the row of shownPlays_[play] shows.
    const std::string& ShownName(size_t play, int col) const;
    // The play of a row whose texts are not made yet, else null.
    const PlayRecord* PendingPlay(int32_t row) const;
    // The row's texts, made now when they were pending.
    RowCells& At(int32_t row);
    const RowCells& At(int32_t row) const;
    void MakeCells(GridRow& row) const;
    bool HasText(int32_t row) const;
    void Beep();
    void PickByTyping(std::string_view k);
    void PutCell(int32_t row, int col, std::string text);
    void EmptyRect(const CellRect& rect);
    void GrowTo(int32_t rowCount);
    void SetSelection(int32_t row, int col, const CellRect& rect);
    void RefreshInputText();
    void Report(int32_t row, const std::string& note);
    bool FieldsOf(int32_t r, PlayRecord& out, int& badCol) const;
    bool DetailsOf(int32_t r, PlayRecord& out, int& badCol) const;
    // 回転率, 仕事量 and 運 of row r from its amounts, machine, kind and
    // counts: set and told (RecalcWorth), or only set.
    void RecalcWorth(int32_t r);
    void SetWorthCells(int32_t r);
    bool CheckRows(std::vector<PlayRecord>* fields);
    struct SortKey {
        double y = 0, m = 0, d = 0;
    };
    // keys[r] is row r's key (index 0 unused); the rows in sorted order.
    std::vector<int32_t> SortOrder(std::vector<SortKey>& keys) const;
    void ReorderRows(const std::vector<int32_t>& order);
    void InputBoxChanged();
    template <class F>
    void ForEachCsvRow(F&& f) const;

    template <class F>
    void Notify(F f) {
        for (GridObserver* o : observers_) f(*o);
    }

    AppObjects& app_;
    ui::Services& services_;
    std::vector<GridObserver*> observers_;

    // One allocation per made row, so sorting and inserting move pointers, not cells.
    mutable std::vector<GridRow> rows_;
    // The plays and names as FillGrid showed them, for the rows not made yet.
    std::vector<PlayRecord> shownPlays_;
    std::unique_ptr<NameIndex> shownStores_;
    std::unique_ptr<NameIndex> shownMachines_;
    // The plays from shownPlays_[firstImported_] on came from CSV files, with
    // the names the import gave them (indexes into importedNameTexts_).
    struct ImportedNames {
        uint32_t store = 0, machine = 0, kind = 0;
    };
    size_t firstImported_ = 0;
    std::vector<ImportedNames> importedNames_;
    std::vector<std::string> importedNameTexts_;
    mutable std::string measured_;  // TextForWidth's text
    int32_t row_ = 1;
    int col_ = 0;
    CellRect sel_;
    bool replaceOnType_ = true;

    IdArray storeIds_ = EmptyIdArray();
    NameArray storeNames_ = EmptyNameArray();
    IdArray machineIds_ = EmptyIdArray();
    NameArray machineNames_ = EmptyNameArray();
    IdArray kindIds_ = EmptyIdArray();
    NameArray kindNames_ = EmptyNameArray();

    InputBox box_ = InputBox::None;
    std::string inputText_;
    bool inTextChange_ = false;  // the text box itself is changing the cell
    std::string pickTyped_;
    ComboList comboList_ = ComboList::None;
    std::vector<std::string> comboItems_;
    int comboIndex_ = -1;
    uint64_t comboGeneration_ = 0;
    uint64_t namesGeneration_ = 0;
    uint64_t comboNamesGeneration_ = ~uint64_t(0);

    PlayAppender appendPlay_;
    CsvPreviewer previewCsv_;
};

}  // namespace entry
