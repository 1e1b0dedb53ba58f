// 詳細分析 without widgets: the plays chosen by the window's conditions, the
// overview line, the records, and one table per grouping (month, year,
// weekday, store, machine, store and machine) with win rate, payout rate and
// a 95 % interval of the mean balance per play.
//
// The tables hold numbers only; cell texts are made when asked for, so a
// table of 32,767 groups costs nothing to show beyond its visible rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/calendar.h"
#include "core/expectation.h"
#include "core/records.h"
#include "core/selection.h"

namespace analysis {

// What the condition controls hold. The period runs from the first month to
// the last, both included; an item k > 0 of a drop-down list is entry k of the
// store or machine list, 0 the "all" item.
struct Conditions {
    int32_t fromYear = 0;
    int32_t fromMonth = 1;
    int32_t toYear = 0;
    int32_t toMonth = 12;
    int32_t storeItem = 0;
    int32_t machineItem = 0;
    bool operator==(const Conditions&) const = default;
};

inline constexpr const char* kAllStores = "すべての店";
inline constexpr const char* kAllMachines = "すべての台";

// The key order of a month's row in the 月別 table.
int64_t MonthRowOrder(int32_t year, int32_t month);

// From the month of the earliest play to that of the latest; this month when
// there is no play.
Conditions WholePeriod(const Data& plays, int todayYear, int todayMonth);
// The statistics window's conditions as they stand: "全データ" is the whole
// period, "年" and "月" that year or month, "最近１０回" the months of those
// ten plays (a year below 1000 counts plays there too); store and machine
// carry over.
Conditions FromStatistics(const stats::Conditions& c, const Data& plays, int todayYear, int todayMonth);

// The groupings, one table each, in the order of their tabs; each has one
// entry in kGroupings below.
enum class TableKind { Month, Year, Weekday, Store, Machine, Combo, Hour, Kind, Count };
inline constexpr int kTableCount = int(TableKind::Count);
inline constexpr std::array<TableKind, kTableCount> kTableKinds = [] {
    std::array<TableKind, kTableCount> kinds{};
    for (int k = 0; k < kTableCount; ++k) kinds[size_t(k)] = TableKind(k);
    return kinds;
}();

// The columns of every group table, in their order; each has one entry in
// kColumns below.
enum Column : int {
    kKey,
    kGames,
    kWins,
    kLosses,
    kDraws,
    kWinRate,
    kInvestment,
    kPayout,
    kBalance,
    kPayoutRate,
    kPlayed,  // 稼働: the hours of the plays that have them
    kHourly,  // 時給: their balance per hour
    kWork,    // 仕事量: summed over the plays whose worth is known
    kLuck,    // 運: likewise
    kAverage,
    kInterval,
    kColumnCount
};

// Sums of one group. The sum of squared balances is exact in 128 bits, so the
// variance has no cancellation error however large the amounts. The counts
// come first, so the sums pack without gaps (a table holds one per group).
struct GroupStats {
    int32_t games = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t draws = 0;
    // The plays with a time played (稼働); their minutes and balance below.
    int32_t timed = 0;
    // The plays whose worth is known (core/expectation.h); their 仕事量 and
    // 運 below, unrounded: a sum is rounded only when shown.
    int32_t worked = 0;
    int64_t investment = 0;
    int64_t payout = 0;
    int64_t balance = 0;
    int64_t minutes = 0;
    int64_t timedBalance = 0;
    __int128 squares = 0;
    double work = 0;
    double luck = 0;

    // A play without its worth.
    void Add(const PlayRecord& r, int32_t wakeKin) {
        const int64_t d = r.Balance();
        const Outcome o = ClassifyPlay(d, wakeKin);
        AddFigures(d, r.DToushi, r.DKaishuu, r.DMinutes > 0 ? int32_t(r.DMinutes) : 0, o == Outcome::Win,
                   o == Outcome::Loss, o == Outcome::Draw);
    }
    // A play's figures worked out once for all the tables it counts in, so
    // that adding one is a few plain sums.
    struct Play {
        int64_t balance;
        double work;  // 0 unless its worth is known
        double luck;
        int32_t investment;
        int32_t payout;
        int32_t minutes;  // 0 when the play has no time played
        uint8_t win;      // exactly one of win, loss and draw is 1
        uint8_t loss;
        uint8_t draw;
        uint8_t worked;  // 1 when its worth is known
    };
    static Play Figures(const PlayRecord& r, int32_t wakeKin, const std::optional<PlayWorth>& worth = std::nullopt);
    void Add(const Play& p) {
        AddFigures(p.balance, p.investment, p.payout, p.minutes, p.win, p.loss, p.draw);
        if (p.worked) {
            ++worked;
            work += p.work;
            luck += p.luck;
        }
    }

private:
    // `played` is 0 for a play without a time played; one of win, loss and draw is 1.
    void AddFigures(int64_t d, int32_t put, int32_t taken, int32_t played, int32_t win, int32_t loss, int32_t draw) {
        ++games;
        wins += win;
        losses += loss;
        draws += draw;
        investment += put;
        payout += taken;
        balance += d;
        squares += __int128(d) * d;
        if (played > 0) {
            ++timed;
            minutes += played;
            timedBalance += d;
        }
    }
};

struct Interval {
    bool valid = false;  // false below two plays
    double low = 0;
    double high = 0;
};

// The 0.975 quantile of Student's t with `df` degrees of freedom.
double TQuantile975(int32_t df);
// mean ± t(n−1) × s ÷ √n of the balances summed in `g`.
Interval MeanInterval95(const GroupStats& g);
Interval MeanInterval95(const std::vector<int64_t>& balances);

enum class Mark { None, Above, Below };  // "★" / "▼" after the name
Mark MarkOf(const Interval& i);

// A row's 区分 without its mark: `own` for keys made from the play (month,
// year, weekday), else `first` (and " / " `second` for a pair), which point
// into the master lists or the analysis that built the row.
struct GroupRow {
    std::string own;
    std::string_view first;
    std::string_view second;
    int64_t order = 0;  // the key's own order (month, weekday, list position)
    GroupStats stats;
    Interval interval;

    std::string Name() const;
};

// The names of a table's rows stay valid while the Analysis that built it
// lives and its master lists are unchanged.
struct GroupTable {
    TableKind kind = TableKind::Month;
    std::vector<GroupRow> rows;  // in no particular order: see SortedOrder
    GroupRow total;              // "合計", over the whole selection
};

// Screen texts carry money with its backslash ("\12,345", shown as ¥) and
// rates with "%"; plain texts are bare numbers ("12345", "45.5") with an empty
// cell where the screen shows "--", for files read by other programs.
enum class TextForm { Screen, Plain };
std::string CellText(const GroupRow& row, int column, TextForm form = TextForm::Screen);
// The number a column sorts by; NaN where the cell has no number.
double CellValue(const GroupRow& row, int column);

// One column: its heading, how its cells read and sort, and whether a
// negative figure shows in the loss colour.
struct ColumnSpec {
    const char* heading;
    std::string (*text)(const GroupRow& row, TextForm form);
    double (*value)(const GroupRow& row);  // NaN where the cell has no number
    bool signColoured;
};
extern const std::array<ColumnSpec, kColumnCount> kColumns;

// Rows by a column (numbers by value, the key column by the key's own order),
// equal values in the key's order, cells without a number last either way.
// The total row is not part of the order: it stays below every row.
std::vector<int32_t> SortedOrder(const GroupTable& table, int column, bool descending);
struct SortKey {
    int column;
    bool descending;
};

// What a grouping reads besides the play (the calendar, the master lists);
// made by the Analysis that builds the tables.
struct GroupContext;

// The fields of a play its groups are found and named by, kept beside its
// figures so that building a table reads a few bytes a play, not the record.
struct PlayKeys {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t store;
    int16_t machine;
    int16_t start;  // minute of the day, -1 when not noted
    int16_t kind;
    static PlayKeys Of(const PlayRecord& r) { return {r.DYear, r.DMonth, r.DDay, r.DSId, r.DMId, r.DStart, r.DKId}; }
};

// One grouping: the tab that shows it, the key that puts plays together, and
// the name and order of the row a key starts.
struct Grouping {
    TableKind kind;
    const char* title;       // the tab's caption
    const char* objectName;  // its table view's name
    SortKey defaultSort;     // the order the tab opens in
    // Keys are below this and find their row in a plain array; 0 when they
    // are pairs, found through a hash.
    int32_t keyBound;
    uint64_t (*key)(const GroupContext& context, const PlayKeys& play);
    void (*start)(const GroupContext& context, const PlayKeys& play, uint64_t key, GroupRow& row);
};
extern const std::array<Grouping, kTableCount> kGroupings;
inline const Grouping& GroupingOf(TableKind kind) { return kGroupings[size_t(kind)]; }
// By key for month, year and weekday; by balance, highest first, for the rest.
inline SortKey DefaultSort(TableKind kind) { return GroupingOf(kind).defaultSort; }

// Headings and rows as shown: the rows in `order`, then the total.
struct PlainTable {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};
PlainTable TableTexts(const GroupTable& table, const std::vector<int32_t>& order, TextForm form);

// Shown rows top..bottom (0-based, the total after the last row) and columns
// left..right, with their headings first: cells separated by TAB, every row
// ended by CR LF.
std::string BlockText(const GroupTable& table, const std::vector<int32_t>& order, int32_t top, int32_t left,
                      int32_t bottom, int32_t right);

// Rounding helpers shared by the texts: q = num ÷ den to the nearest whole
// number, halves to the even neighbour (den > 0).
int64_t RoundedQuotient(__int128 num, int64_t den);
// "45.5" from numerator and denominator as a percentage with one decimal.
std::string PercentText(int64_t num, int64_t den);

// 時給 of the timed plays: their balance per hour, to the nearest yen
// (halves to even); only meaningful when g.timed > 0.
int64_t HourlyBalance(const GroupStats& g);

// The overview line (BSummary), money with its backslash; with the hours
// and 時給 of the plays that have a time played, when any has, and the sums
// of 仕事量 and 運 of the plays whose worth is known, when any is.
std::string OverviewText(const GroupStats& total);

// What the 仕事量 and 運 cells of a group sum: how many of its plays; empty
// when none has its worth known.
std::string WorthTip(const GroupStats& g);

// Best and worst single play and the longest runs of wins and of losses, in
// the order of the selection; a draw ends a run.
struct Records {
    int32_t best = -1;  // index into the selection, -1 without plays
    int32_t worst = -1;
    int32_t winRun = 0, winRunFirst = -1;
    int32_t lossRun = 0, lossRunFirst = -1;
};
Records FindRecords(const std::vector<PlayRecord>& selected, int32_t wakeKin);

class Analysis {
public:
    explicit Analysis(const AppObjects& app);

    // Items of BStore and BMachine: the "all" item, then every name in list order.
    std::vector<std::string> StoreItems() const;
    std::vector<std::string> MachineItems() const;

    // Selects the plays and builds the overview and the records; each table
    // is built when it is first asked for after that, so a condition change
    // costs only the tables that are looked at.
    void Compute(const Conditions& c);

    const Conditions& CurrentConditions() const { return conditions_; }
    // The chosen plays in play-table order.
    const std::vector<PlayRecord>& Selected() const { return selected_; }
    // Their figures, one per play in the same order, with their worth.
    const std::vector<GroupStats::Play>& Figures() const { return figures_; }
    int32_t WakeKin() const { return wakeKin_; }
    const GroupTable& Table(TableKind kind) const;
    const GroupStats& Total() const { return total_.stats; }
    const std::string& Overview() const { return overview_; }
    const std::string& RecordsText() const { return recordsText_; }

    // 区分 of a store, a machine or a pair: "(店なし)" / "(台なし)" for Id 0,
    // "(不明) 55" for an Id the list does not have.
    std::string StoreName(int16_t id) const;
    std::string MachineName(int16_t id) const;
    // 区分 of a kind: "(種別なし)" for Id 0, "(不明) 55" for an Id the list lacks.
    std::string KindName(int16_t id) const;

private:
    friend struct GroupContext;
    struct NameLookup {
        std::vector<int32_t> position;        // by Id + 32768: 1-based list position, 0 = none
        std::vector<std::string_view> names;  // into the list's entries, in list order
        std::string_view none;
        // "(不明) 55" texts, made once per Id; nodes keep their addresses.
        mutable std::unordered_map<int32_t, std::string> unknown;
        // Any list of entries with DId and DName: the stores, the machines, the kinds.
        template <class Entry>
        void Load(const std::vector<Entry>& entries, std::string_view noneText);
        // Unknown Ids after the list, by Id.
        int64_t Order(int16_t id) const {
            if (id == 0) return 0;
            const int32_t p = position[size_t(int32_t(id) + 32768)];
            return p != 0 ? p : 40000 + int64_t(int32_t(id) + 32768);
        }
        std::string_view Name(int16_t id) const {
            if (id == 0) return none;
            const int32_t p = position[size_t(int32_t(id) + 32768)];
            return p != 0 ? names[size_t(p - 1)] : UnknownName(id);
        }
        std::string_view UnknownName(int16_t id) const;
    };
    // Open addressing from a group key to its row; only used slots are cleared.
    class KeyIndex {
    public:
        void Reset(size_t expected);
        int32_t& RowOf(uint64_t key);  // -1 for a key met the first time

    private:
        std::vector<uint64_t> keys_;
        std::vector<int32_t> rows_;
        std::vector<size_t> used_;
        size_t mask_ = 0;
    };
    void BuildRecordsText();
    void BuildTable(TableKind kind) const;
    // One grouping's table, its key worked out inline (kGroupings[K]).
    template <size_t K>
    void FillTable() const;
    // The 0.975 quantile of t by degrees of freedom, 0 where not yet worked
    // out; kept from one computation to the next, as group sizes repeat.
    double TQuantile(int32_t df) const;
    void Finish(GroupRow& row) const;

    const AppObjects& app_;
    NameLookup stores_;
    NameLookup machines_;
    NameLookup kinds_;
    Conditions conditions_;
    int32_t wakeKin_ = 0;
    std::vector<PlayRecord> selected_;
    std::vector<PlayRecord> spare_;          // records of a larger selection before, kept for their buffers
    std::vector<GroupStats::Play> figures_;  // one per selected play
    std::vector<PlayKeys> keys_;              // likewise
    GroupRow total_;
    // Built on demand (Table); `built_` says which are up to date.
    mutable std::array<GroupTable, kTableCount> tables_;
    mutable KeyIndex pairIndex_;             // rows by pair key, for one table at a time
    mutable std::vector<int32_t> rowOfKey_;  // rows by key below keyBound, -1 between builds
    mutable std::vector<double> tQuantiles_;
    mutable std::array<bool, kTableCount> built_{};
    std::string overview_;
    std::string recordsText_;
};

}  // namespace analysis
