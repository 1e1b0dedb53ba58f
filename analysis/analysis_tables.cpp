/*
 * Selects plays by period, store and machine, sums them and lays them out as the analysis window's
 * overview, records and group tables. Compute filters the plays, works out each selected play's
 * figures and keys once, sums the total and builds the overview and records texts. Each group
 * table is built lazily by Table: a kGroupings entry supplies a key and a row starter, and
 * FillTable gathers plays by key through a flat array (small keys) or an open-addressing hash
 * (pair keys), finishing intervals after the sums. Tables hold numbers only; kColumns turns a row
 * into cell texts and sort values for SortedOrder, TableTexts and BlockText. Compute must run
 * before Table, since tables read figures_, keys_ and total_, and each Compute marks every table
 * stale.
 */
#include "analysis/analysis_tables.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/play_time.h"
#include "core/text.h"

namespace analysis {

namespace {

constexpr const char* kTotalName = "合計";
constexpr const char* kNoStore = "(店なし)";
constexpr const char* kNoMachine = "(台なし)";
constexpr const char* kNoKind = "(種別なし)";
constexpr const char* kNoStart = "(時刻なし)";
constexpr const char* kInvalidDate = "--";
constexpr const char* kNoFigure = "--";
constexpr const char* kRangeDash = " ～ ";  // blank, fullwidth tilde, blank

// No zero padding: year 2024, month 3, day 5 gives "2024/3/5".
std::string DateText(const PlayRecord& r) {
    return std::to_string(r.DYear) + "/" + std::to_string(r.DMonth) + "/" + std::to_string(r.DDay);
}

// The month is padded to two digits and the year is not, so 2024 and 3 give "2024/03".
std::string MonthKeyText(int16_t year, int16_t month) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%02d", int(year), int(month));
    return buf;
}

// Example: balances 100 and 300 give games 2, balance 400, squares 100000; spread 2×100000 − 400²
// = 40000, variance 40000 ÷ (2×1) = 20000, s ≈ 141.4 and s ÷ √2 = 100; with t ≈ 12.706 for one
// degree of freedom the interval is about 200 ± 1270.6.
Interval IntervalWith(const GroupStats& g, double t) {
    Interval i;
    if (g.games < 2) return i;
    const double n = g.games;
    const double mean = double(g.balance) / n;
    // n Σx² − (Σx)² is exact here; only the final quotient is rounded.
    const __int128 spread = __int128(g.games) * g.squares - __int128(g.balance) * g.balance;
    const double variance = double(spread) / (n * (n - 1));
    const double half = t * std::sqrt(std::max(variance, 0.0)) / std::sqrt(n);
    i.valid = true;
    i.low = mean - half;
    i.high = mean + half;
    return i;
}

std::string Amount(int64_t v, TextForm form) { return form == TextForm::Screen ? Money(v) : std::to_string(v); }

// A zero denominator gives "--" on screen and an empty cell in plain form; otherwise one decimal,
// with "%" only on screen.
std::string Rate(int64_t num, int64_t den, TextForm form) {
    if (den == 0) return form == TextForm::Screen ? kNoFigure : "";
    return PercentText(num, den) + (form == TextForm::Screen ? "%" : "");
}

// Rounds the unrounded sums (仕事量, 運) and the interval ends to whole yen.
int64_t RoundToYen(double v) { return int64_t(RoundHalfEven(v)); }

// Offsets an int16 Id by 32768 onto 0..65535, e.g. −1 → 32767 and 0 → 32768, so it can index a
// flat array or fill 16 bits of a pair key.
size_t IdSlot(int16_t id) { return size_t(int32_t(id) + 32768); }
constexpr int32_t kIdSlots = 65536;  // IdSlot is below this

}  // namespace

// ---- conditions ---------------------------------------------------------------

int64_t MonthRowOrder(int32_t year, int32_t month) { return (int64_t(year) + 32768) * 65536 + (month + 32768); }

namespace {

// Spans the smallest to the largest month index among plays[first..end]; when first is at or past
// the end, both ends are today's month.
Conditions PeriodOf(const std::vector<PlayRecord>& plays, size_t first, int todayYear, int todayMonth) {
    Conditions c;
    if (first >= plays.size()) {
        c.fromYear = c.toYear = todayYear;
        c.fromMonth = c.toMonth = todayMonth;
        return c;
    }
    // Start at the extremes so the first play sets both bounds.
    int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
    for (size_t i = first; i < plays.size(); ++i) {
        const int32_t m = YearMonth::Of(plays[i].DYear, plays[i].DMonth).Index();
        lo = std::min(lo, m);
        hi = std::max(hi, m);
    }
    const YearMonth start = YearMonth::FromIndex(lo), end = YearMonth::FromIndex(hi);
    c.fromYear = start.year;
    c.fromMonth = start.month;
    c.toYear = end.year;
    c.toMonth = end.month;
    return c;
}

}  // namespace

Conditions WholePeriod(const Data& plays, int todayYear, int todayMonth) {
    return PeriodOf(plays.Records(), 0, todayYear, todayMonth);
}

Conditions FromStatistics(const stats::Conditions& c, const Data& plays, int todayYear, int todayMonth) {
    const std::vector<PlayRecord>& all = plays.Records();
    // recent(n) spans the months of the last n plays, or of all plays when there are fewer; e.g.
    // 25 plays and n = 10 start at index 15.
    auto recent = [&](int32_t n) {
        return PeriodOf(all, all.size() > size_t(n) ? all.size() - size_t(n) : 0, todayYear, todayMonth);
    };
    Conditions out = WholePeriod(plays, todayYear, todayMonth);
    // This return skips the carry-over below, so store and machine stay at 0, the "all" items.
    if (c.allData) return out;
    switch (c.period) {
        case stats::Period::All:
            break;
        case stats::Period::Year:
        case stats::Period::Month:
            if (c.year >= 1 && c.year < 1000) {
                // The statistics read such a year as a count of recent plays.
                out = recent(c.year);
            } else if (c.period == stats::Period::Year) {
                // A year on its own covers January through December.
                out.fromYear = out.toYear = c.year;
                out.fromMonth = 1;
                out.toMonth = 12;
            } else {
                out.fromYear = out.toYear = c.year;
                // A month outside 1..12 is pulled to the nearer end, e.g. 13 → 12.
                out.fromMonth = out.toMonth = std::clamp(c.month, 1, 12);
            }
            break;
        case stats::Period::Recent10:
            out = recent(10);
            break;
    }
    // A negative list item becomes 0, the "all" item.
    out.storeItem = std::max(c.storeItem, 0);
    out.machineItem = std::max(c.machineItem, 0);
    return out;
}

// ---- sums and the interval --------------------------------------------------------

GroupStats::Play GroupStats::Figures(const PlayRecord& r, int32_t wakeKin, const std::optional<PlayWorth>& worth) {
    const int64_t d = r.Balance();
    const Outcome o = ClassifyPlay(d, wakeKin);
    // Without a worth, the worked flag stays 0, so GroupStats::Add leaves work and luck out of the
    // sums.
    const PlayWorth w = worth.value_or(PlayWorth());
    return {d,
            w.work,
            w.luck,
            r.DToushi,
            r.DKaishuu,
            r.DMinutes > 0 ? int32_t(r.DMinutes) : 0,
            uint8_t(o == Outcome::Win),
            uint8_t(o == Outcome::Loss),
            uint8_t(o == Outcome::Draw),
            uint8_t(worth.has_value())};
}

// df below 1 is raised to 1 so the distribution stays defined; df 1 gives about 12.706, and large
// df approach about 1.96.
double TQuantile975(int32_t df) {
    const boost::math::students_t dist(double(std::max(df, 1)));
    return boost::math::quantile(dist, 0.975);
}

Interval MeanInterval95(const GroupStats& g) {
    // Fewer than two plays leave no spread to estimate, so the default, invalid interval comes
    // back.
    if (g.games < 2) return {};
    return IntervalWith(g, TQuantile975(g.games - 1));
}

// Only games, balance and squares are filled, which is all IntervalWith reads.
Interval MeanInterval95(const std::vector<int64_t>& balances) {
    GroupStats g;
    for (int64_t b : balances) {
        ++g.games;
        g.balance += b;
        g.squares += __int128(b) * b;
    }
    return MeanInterval95(g);
}

// Above only when the whole interval lies above zero, Below only when wholly below; one that holds
// zero, or is not valid, gets no mark.
Mark MarkOf(const Interval& i) {
    if (!i.valid) return Mark::None;
    if (i.low > 0) return Mark::Above;
    if (i.high < 0) return Mark::Below;
    return Mark::None;
}

// ---- texts --------------------------------------------------------------------------

int64_t RoundedQuotient(__int128 num, int64_t den) {
    // C++ division truncates toward zero and r takes num's sign; q steps one away from zero when
    // twice |r| exceeds |den|, or equals it and q is odd. Examples: 7 ÷ 2 gives q 3, r 1, a half
    // with q odd → 4; 5 ÷ 2 stays 2; −7 ÷ 2 gives −3 → −4. den must not be zero.
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twice = 2 * (r < 0 ? -r : r);
    const int sign = (num < 0) != (den < 0) ? -1 : 1;
    // |den| is taken in 128 bits, so the most negative int64 negates without overflow.
    const __int128 d = den < 0 ? -__int128(den) : __int128(den);
    if (twice > d || (twice == d && q % 2 != 0)) q += sign;
    return int64_t(q);
}

std::string PercentText(int64_t num, int64_t den) {
    // Tenths of a percent: 1 of 3 gives 1000 ÷ 3 → 333 → "33.3"; −1 of 200 gives −5 → "-0.5".
    const int64_t tenths = RoundedQuotient(__int128(num) * 1000, den);
    // The magnitude is taken in unsigned arithmetic so that even the most negative value has one.
    const uint64_t mag = tenths < 0 ? uint64_t(0) - uint64_t(tenths) : uint64_t(tenths);
    return std::string(tenths < 0 ? "-" : "") + std::to_string(mag / 10) + "." + std::to_string(mag % 10);
}

namespace {

// NaN marks a cell with no number; SortedOrder puts such rows last.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

std::string Count(int32_t n, TextForm) { return std::to_string(n); }
// NaN for a zero denominator, so a row with no plays or no investment sorts among the rows without
// a number.
double Ratio(int64_t num, int64_t den) { return den == 0 ? kNone : double(num) / double(den); }

}  // namespace

// One entry per Column, in enum order: heading, text maker, sort value, and whether a negative
// shows in the loss colour. The key column sorts by the row's order, not by its name.
const std::array<ColumnSpec, kColumnCount> kColumns = {{
    {"区分",
     [](const GroupRow& r, TextForm) {
         const Mark m = MarkOf(r.interval);
         return r.Name() + (m == Mark::Above ? "★" : m == Mark::Below ? "▼" : "");
     },
     [](const GroupRow& r) { return double(r.order); }, false},
    {"戦", [](const GroupRow& r, TextForm f) { return Count(r.stats.games, f); },
     [](const GroupRow& r) { return double(r.stats.games); }, false},
    {"勝", [](const GroupRow& r, TextForm f) { return Count(r.stats.wins, f); },
     [](const GroupRow& r) { return double(r.stats.wins); }, false},
    {"敗", [](const GroupRow& r, TextForm f) { return Count(r.stats.losses, f); },
     [](const GroupRow& r) { return double(r.stats.losses); }, false},
    {"分", [](const GroupRow& r, TextForm f) { return Count(r.stats.draws, f); },
     [](const GroupRow& r) { return double(r.stats.draws); }, false},
    {"勝率", [](const GroupRow& r, TextForm f) { return Rate(r.stats.wins, r.stats.games, f); },
     [](const GroupRow& r) { return Ratio(r.stats.wins, r.stats.games); }, false},
    {"投資", [](const GroupRow& r, TextForm f) { return Amount(r.stats.investment, f); },
     [](const GroupRow& r) { return double(r.stats.investment); }, false},
    {"回収", [](const GroupRow& r, TextForm f) { return Amount(r.stats.payout, f); },
     [](const GroupRow& r) { return double(r.stats.payout); }, false},
    {"収支", [](const GroupRow& r, TextForm f) { return Amount(r.stats.balance, f); },
     [](const GroupRow& r) { return double(r.stats.balance); }, true},
    {"回収率", [](const GroupRow& r, TextForm f) { return Rate(r.stats.payout, r.stats.investment, f); },
     [](const GroupRow& r) { return Ratio(r.stats.payout, r.stats.investment); }, false},
    // Empty where no play of the row has a time played.
    {"稼働",
     [](const GroupRow& r, TextForm f) {
         if (r.stats.timed == 0) return std::string();
         return f == TextForm::Screen ? HoursText(r.stats.minutes) : HoursFigure(r.stats.minutes);
     },
     [](const GroupRow& r) { return r.stats.timed == 0 ? kNone : double(r.stats.minutes); }, false},
    {"時給",
     [](const GroupRow& r, TextForm f) {
         // The text rounds via HourlyBalance while the sort value stays unrounded (balance × 60 ÷
         // minutes), so rows equal on screen can still sort apart.
         return r.stats.timed == 0 ? std::string() : Amount(HourlyBalance(r.stats), f);
     },
     [](const GroupRow& r) { return r.stats.timed == 0 ? kNone : Ratio(r.stats.timedBalance * 60, r.stats.minutes); },
     true},
    // Empty where no play of the row has its worth known.
    {"仕事量",
     [](const GroupRow& r, TextForm f) {
         return r.stats.worked == 0 ? std::string() : Amount(RoundToYen(r.stats.work), f);
     },
     [](const GroupRow& r) { return r.stats.worked == 0 ? kNone : r.stats.work; }, true},
    {"運",
     [](const GroupRow& r, TextForm f) {
         return r.stats.worked == 0 ? std::string() : Amount(RoundToYen(r.stats.luck), f);
     },
     [](const GroupRow& r) { return r.stats.worked == 0 ? kNone : r.stats.luck; }, true},
    {"平均収支",
     [](const GroupRow& r, TextForm f) {
         // No plays gives "--" on screen, empty in plain form; otherwise the mean rounds halves to
         // even, e.g. balance 5 over 2 plays → 2.
         if (r.stats.games == 0) return f == TextForm::Screen ? std::string(kNoFigure) : std::string();
         return Amount(RoundedQuotient(r.stats.balance, r.stats.games), f);
     },
     [](const GroupRow& r) { return Ratio(r.stats.balance, r.stats.games); }, true},
    // Sorted by the lower end: the surest lead first when descending.
    {"95%区間",
     [](const GroupRow& r, TextForm f) {
         if (!r.interval.valid) return std::string();
         return Amount(RoundToYen(r.interval.low), f) + kRangeDash + Amount(RoundToYen(r.interval.high), f);
     },
     [](const GroupRow& r) { return r.interval.valid ? r.interval.low : kNone; }, false},
}};

// A column outside 0..kColumnCount − 1 gives an empty text; CellValue gives NaN.
std::string CellText(const GroupRow& row, int column, TextForm form) {
    if (column < 0 || column >= kColumnCount) return "";
    return kColumns[size_t(column)].text(row, form);
}

double CellValue(const GroupRow& row, int column) {
    if (column < 0 || column >= kColumnCount) return kNone;
    return kColumns[size_t(column)].value(row);
}

// Rows with a number sort by value, ties by ascending order in both directions, since only the
// value is negated. Example, descending: values 5, 9, 9 with orders 3, 1, 2 become −5, −9, −9 and
// come out 9 (order 1), 9 (order 2), 5.
std::vector<int32_t> SortedOrder(const GroupTable& table, int column, bool descending) {
    struct Item {
        double value;  // negated when descending, so one comparison serves both
        int64_t order;
        int32_t row;
    };
    std::vector<Item> items;
    std::vector<Item> without;  // cells without a number, in key order at the end
    items.reserve(table.rows.size());
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const GroupRow& row = table.rows[i];
        const double v = CellValue(row, column);
        if (std::isnan(v)) {
            // Every value here is 0, so these rows end up in key order alone.
            without.push_back({0, row.order, int32_t(i)});
        } else {
            items.push_back({descending ? -v : v, row.order, int32_t(i)});
        }
    }
    // std::sort is not stable; the order tie-break fixes the result wherever orders differ.
    auto less = [](const Item& a, const Item& b) { return a.value != b.value ? a.value < b.value : a.order < b.order; };
    std::sort(items.begin(), items.end(), less);
    std::sort(without.begin(), without.end(), less);
    std::vector<int32_t> order;
    order.reserve(table.rows.size());
    for (const Item& i : items) order.push_back(i.row);
    for (const Item& i : without) order.push_back(i.row);
    return order;
}

PlainTable TableTexts(const GroupTable& table, const std::vector<int32_t>& order, TextForm form) {
    PlainTable t;
    for (const ColumnSpec& c : kColumns) t.headings.emplace_back(c.heading);
    // One more row for the total, which always comes last.
    t.rows.reserve(order.size() + 1);
    auto add = [&](const GroupRow& row) {
        std::vector<std::string> cells(kColumnCount);
        for (int c = 0; c < kColumnCount; ++c) cells[size_t(c)] = CellText(row, c, form);
        t.rows.push_back(std::move(cells));
    };
    for (int32_t r : order) add(table.rows[size_t(r)]);
    add(table.total);
    return t;
}

std::string BlockText(const GroupTable& table, const std::vector<int32_t>& order, int32_t top, int32_t left,
                      int32_t bottom, int32_t right) {
    // Index order.size() is the total row; anything above it is clamped to the total.
    const int32_t shown = int32_t(order.size()) + 1;  // rows and the total
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, shown - 1);
    right = std::min(right, kColumnCount - 1);
    // Empty when clamping leaves no range, e.g. bottom above top or left past the last column.
    if (top > bottom || left > right) return "";
    std::string out;
    auto line = [&](auto cellOf) {
        for (int32_t c = left; c <= right; ++c) {
            if (c > left) out += '\t';
            out += cellOf(c);
        }
        out += "\r\n";
    };
    // The heading line covers only the chosen columns and always comes first.
    line([](int32_t c) { return std::string(kColumns[size_t(c)].heading); });
    for (int32_t r = top; r <= bottom; ++r) {
        // Shown row r maps through order to a table row; the one past the last is the total.
        const GroupRow& row = r < int32_t(order.size()) ? table.rows[size_t(order[size_t(r)])] : table.total;
        line([&](int32_t c) { return CellText(row, c, TextForm::Screen); });
    }
    return out;
}

int64_t HourlyBalance(const GroupStats& g) {
    // Zero minutes give 0. Example: a timed balance of 1000 over 90 minutes gives 60000 ÷ 90 ≈
    // 666.7 → 667.
    return g.minutes == 0 ? 0 : RoundedQuotient(__int128(g.timedBalance) * 60, g.minutes);
}

std::string OverviewText(const GroupStats& g) {
    const std::string winRate = g.games == 0 ? kNoFigure : PercentText(g.wins, g.games);
    const std::string payoutRate = g.investment == 0 ? kNoFigure : PercentText(g.payout, g.investment);
    const std::string gap = kIdeographicSpace;
    std::string text = RecordText(g.games, g.wins, g.losses, g.draws) + gap + "勝率 " + winRate + "%" + gap +
                       "投資 " + Money(g.investment) + gap + "回収 " + Money(g.payout) + gap + "収支 " +
                       Money(g.balance) + gap + "回収率 " + payoutRate + "%";
    // Hours and 時給 appear only when at least one play has a time played; the count of such plays
    // is shown with them.
    if (g.timed > 0) {
        text += gap + "稼働 " + HoursText(g.minutes) + gap + "時給 " + Money(HourlyBalance(g)) + "（時間の記録 " +
                std::to_string(g.timed) + "戦）";
    }
    // 仕事量 and 運 appear only when some play's worth is known; their sums are rounded here, not
    // before.
    if (g.worked > 0) text += gap + "仕事量 " + Money(RoundToYen(g.work)) + gap + "運 " + Money(RoundToYen(g.luck));
    return text;
}

std::string WorthTip(const GroupStats& g) {
    // Empty when no play of the group has its worth known, so no tip shows.
    if (g.worked == 0) return std::string();
    return std::to_string(g.worked) + "戦の合計（回転数・大当り・種別・台のスペックのある戦）";
}

namespace {

// The records over n plays, play i having balanceOf(i) and outcomeOf(i).
template <class BalanceOf, class OutcomeOf>
Records FindRecordsOf(int32_t n, BalanceOf balanceOf, OutcomeOf outcomeOf) {
    // Ties keep the earliest play or run, as every comparison is strict. Example W W D W L L: win
    // run 2 from 0; the draw resets, so the W at 3 starts a run of 1; the losses give a loss run
    // of 2 from 4.
    Records rec;
    int64_t best = 0, worst = 0;
    int32_t run = 0, runFirst = -1;
    Outcome runKind = Outcome::Draw;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t d = balanceOf(i);
        // rec.best < 0 only before the first play, so the first play always takes the mark.
        if (rec.best < 0 || d > best) {
            rec.best = i;
            best = d;
        }
        if (rec.worst < 0 || d < worst) {
            rec.worst = i;
            worst = d;
        }
        const Outcome o = outcomeOf(i);
        // A draw resets both the length and the kind, so the next win or loss starts fresh at 1.
        if (o == Outcome::Draw) {
            run = 0;
            runKind = o;
            continue;
        }
        if (o == runKind) {
            ++run;
        } else {
            run = 1;
            runFirst = i;
            runKind = o;
        }
        // Strict > keeps the earliest of equally long runs.
        if (o == Outcome::Win && run > rec.winRun) {
            rec.winRun = run;
            rec.winRunFirst = runFirst;
        }
        if (o == Outcome::Loss && run > rec.lossRun) {
            rec.lossRun = run;
            rec.lossRunFirst = runFirst;
        }
    }
    return rec;
}

}  // namespace

// Classifies each selected play from its balance; BuildRecordsText gets the same result from the
// stored figures instead.
Records FindRecords(const std::vector<PlayRecord>& selected, int32_t wakeKin) {
    return FindRecordsOf(
        int32_t(selected.size()), [&](int32_t i) { return selected[size_t(i)].Balance(); },
        [&](int32_t i) { return ClassifyPlay(selected[size_t(i)].Balance(), wakeKin); });
}

// ---- the analysis ----------------------------------------------------------------

std::string GroupRow::Name() const {
    // own takes precedence; an empty first also returns own, which may be empty.
    if (!own.empty() || first.empty()) return own;
    std::string s(first);
    if (!second.empty()) {
        s += " / ";
        s += second;
    }
    return s;
}

// The position table is refilled with 65536 zeros on each load. Names keeps every entry,
// duplicates included, so a position stays the entry's list position. The views point into each
// entry's DName, so the entries must outlive the lookup unchanged.
template <class Entry>
void Analysis::NameLookup::Load(const std::vector<Entry>& entries, std::string_view noneText) {
    none = noneText;
    position.assign(65536, 0);
    names.clear();
    unknown.clear();
    int32_t k = 0;
    for (const Entry& r : entries) {
        ++k;
        names.push_back(r.DName);
        int32_t& slot = position[IdSlot(r.DId)];
        if (slot == 0) slot = k;  // the first entry with an Id wins, as SeekName has it
    }
}

std::string_view Analysis::NameLookup::UnknownName(int16_t id) const {
    // The first lookup of an Id inserts an empty text and fills it once; later calls reuse it, and
    // the returned view stays valid because unordered_map nodes do not move.
    auto [it, fresh] = unknown.try_emplace(id);
    if (fresh) it->second = std::string(kUnknownName) + " " + std::to_string(id);
    return it->second;
}

// Clears only the slots used since the last reset, then grows to the smallest power of two at
// least 16 and at least 2 × expected when that exceeds the current array; it never shrinks, so
// mask_ always covers the whole array. Example: expected 100 → 256 slots.
void Analysis::KeyIndex::Reset(size_t expected) {
    for (size_t slot : used_) rows_[slot] = -1;
    used_.clear();
    size_t size = 16;
    while (size < 2 * expected) size *= 2;
    if (size > keys_.size()) {
        keys_.assign(size, 0);
        rows_.assign(size, -1);
    }
    mask_ = keys_.size() - 1;
}

int32_t& Analysis::KeyIndex::RowOf(uint64_t key) {
    // Multiplicative hash, taking the bits from 20 up and masking to the table size; linear
    // probing stops at the matching key or an empty slot (row < 0). FillTable resets with the play
    // count and adds at most one key per play, so the table is at most half full and an empty slot
    // is always found.
    size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
    while (rows_[slot] >= 0 && keys_[slot] != key) slot = (slot + 1) & mask_;
    // A new key is stored and its slot remembered for the next Reset; the caller sets the row
    // through the returned reference.
    if (rows_[slot] < 0) {
        keys_[slot] = key;
        used_.push_back(slot);
    }
    return rows_[slot];
}

// References to what key and row-start functions read besides the play; made fresh for each
// FillTable call.
struct GroupContext {
    const CalcMonth& calendar;
    const Analysis::NameLookup& stores;
    const Analysis::NameLookup& machines;
    const Analysis::NameLookup& kinds;
};

namespace {

// The high slot goes above bit 16 and the low below it; both are under 65536, so distinct pairs
// give distinct keys.
uint64_t PairKey(size_t high, size_t low) { return uint64_t(high) << 16 | low; }

}  // namespace

// keyBound is kIdSlots for single-Id keys, 8 for weekdays, 25 for hours and 0 for pair keys
// (month, store with machine), which go through the hash.
extern constexpr std::array<Grouping, kTableCount> kGroupings = {{
    {TableKind::Month, "月別", "BTableMonth", {kKey, false}, 0,
     [](const GroupContext&, const PlayKeys& p) { return PairKey(IdSlot(p.year), IdSlot(p.month)); },
     [](const GroupContext&, const PlayKeys& p, uint64_t, GroupRow& row) {
         row.own = MonthKeyText(p.year, p.month);
         row.order = MonthRowOrder(p.year, p.month);
     }},
    {TableKind::Year, "年別", "BTableYear", {kKey, false}, kIdSlots,
     [](const GroupContext&, const PlayKeys& p) { return uint64_t(IdSlot(p.year)); },
     [](const GroupContext&, const PlayKeys& p, uint64_t, GroupRow& row) {
         row.own = std::to_string(p.year);
         row.order = p.year;
     }},
    // Key 7 gathers the plays whose date the calendar does not have.
    {TableKind::Weekday, "曜日別", "BTableWeekday", {kKey, false}, 8,
     [](const GroupContext& c, const PlayKeys& p) {
         const int weekday = c.calendar.WeekdayIndex(p.year, p.month, p.day);
         // Weekday indexes 0..6 from the calendar; a negative one is folded into key 7.
         return uint64_t(weekday < 0 ? 7 : weekday);
     },
     [](const GroupContext&, const PlayKeys&, uint64_t key, GroupRow& row) {
         row.own = key == 7 ? std::string(kInvalidDate) : std::string(CalcMonth::kYoubi[key]) + "曜日";
         row.order = int64_t(key);
     }},
    {TableKind::Store, "店別", "BTableStore", {kBalance, true}, kIdSlots,
     [](const GroupContext&, const PlayKeys& p) { return uint64_t(IdSlot(p.store)); },
     [](const GroupContext& c, const PlayKeys& p, uint64_t, GroupRow& row) {
         row.first = c.stores.Name(p.store);
         row.order = c.stores.Order(p.store);
     }},
    {TableKind::Machine, "台別", "BTableMachine", {kBalance, true}, kIdSlots,
     [](const GroupContext&, const PlayKeys& p) { return uint64_t(IdSlot(p.machine)); },
     [](const GroupContext& c, const PlayKeys& p, uint64_t, GroupRow& row) {
         row.first = c.machines.Name(p.machine);
         row.order = c.machines.Order(p.machine);
     }},
    {TableKind::Combo, "組み合わせ", "BTableCombo", {kBalance, true}, 0,
     [](const GroupContext&, const PlayKeys& p) { return PairKey(IdSlot(p.store), IdSlot(p.machine)); },
     [](const GroupContext& c, const PlayKeys& p, uint64_t, GroupRow& row) {
         row.first = c.stores.Name(p.store);
         row.second = c.machines.Name(p.machine);
         // Store order weighs first, machine order breaks ties within a store.
         row.order = c.stores.Order(p.store) * 100000 + c.machines.Order(p.machine);
     }},
    // By the hour the play began in; key 24 gathers the plays without a start.
    {TableKind::Hour, "時間帯別", "BTableHour", {kKey, false}, 25,
     [](const GroupContext&, const PlayKeys& p) { return uint64_t(p.start < 0 ? 24 : p.start / 60); },
     [](const GroupContext&, const PlayKeys&, uint64_t key, GroupRow& row) {
         row.own = key == 24 ? std::string(kNoStart) : std::to_string(key) + "時台";
         row.order = int64_t(key);
     }},
    {TableKind::Kind, "種別", "BTableKind", {kBalance, true}, kIdSlots,
     [](const GroupContext&, const PlayKeys& p) { return uint64_t(IdSlot(p.kind)); },
     [](const GroupContext& c, const PlayKeys& p, uint64_t, GroupRow& row) {
         row.first = c.kinds.Name(p.kind);
         row.order = c.kinds.Order(p.kind);
     }},
}};

// Every kind has its entry, at its own position.
static_assert([] {
    for (int k = 0; k < kTableCount; ++k) {
        // A kind out of place or a null title fails the compilation.
        if (kGroupings[size_t(k)].kind != TableKind(k) || !kGroupings[size_t(k)].title) return false;
    }
    return true;
}());

// The lookups keep views into the app's master lists, so those lists must outlive this object.
Analysis::Analysis(const AppObjects& app) : app_(app) {
    stores_.Load(app.StoreList.Records(), kNoStore);
    machines_.Load(app.MachineList.Records(), kNoMachine);
    kinds_.Load(app.KindList.Records(), kNoKind);
    for (size_t k = 0; k < tables_.size(); ++k) tables_[k].kind = kTableKinds[k];
}

// Item k > 0 is list entry k, matching the item − 1 index that Compute uses.
static std::vector<std::string> Items(const char* first, const SMData& list) {
    std::vector<std::string> items{first};
    for (const MasterRecord& r : list.Records()) items.push_back(r.DName);
    return items;
}

std::vector<std::string> Analysis::StoreItems() const { return Items(kAllStores, app_.StoreList); }
std::vector<std::string> Analysis::MachineItems() const { return Items(kAllMachines, app_.MachineList); }

std::string Analysis::StoreName(int16_t id) const { return std::string(stores_.Name(id)); }
std::string Analysis::MachineName(int16_t id) const { return std::string(machines_.Name(id)); }
std::string Analysis::KindName(int16_t id) const { return std::string(kinds_.Name(id)); }

void Analysis::Compute(const Conditions& c) {
    conditions_ = c;
    wakeKin_ = app_.Settings.WakeKin;
    const std::vector<PlayRecord>& all = app_.Plays.Records();
    auto itemId = [](const SMData& list, int32_t item) -> int16_t {
        // Item 0 or one beyond the list gives Id 0, which means no filter.
        if (item <= 0 || item > list.Count()) return 0;
        return list.Records()[size_t(item - 1)].DId;
    };
    const int16_t storeId = itemId(app_.StoreList, c.storeItem);
    const int16_t machineId = itemId(app_.MachineList, c.machineItem);
    // Months compare as indices, so a period can cross a year boundary, e.g. 2023/11 to 2024/02.
    const int32_t from = YearMonth::Of(c.fromYear, c.fromMonth).Index();
    const int32_t to = YearMonth::Of(c.toYear, c.toMonth).Index();
    // Assigned in place: the comments reuse their buffers from the last time,
    // also after a smaller selection (its records wait in spare_).
    size_t count = 0;
    for (const PlayRecord& r : all) {
        if (storeId != 0 && r.DSId != storeId) continue;
        if (machineId != 0 && r.DMId != machineId) continue;
        const int32_t m = YearMonth::Of(r.DYear, r.DMonth).Index();
        if (m < from || m > to) continue;
        // The selection grows by taking a record from spare_ before making a fresh one; the record
        // is then overwritten by assignment.
        if (count == selected_.size()) {
            if (spare_.empty()) {
                selected_.emplace_back();
            } else {
                selected_.push_back(std::move(spare_.back()));
                spare_.pop_back();
            }
        }
        selected_[count++] = r;
    }
    // Shrinking moves the tail records to spare_ rather than destroying them.
    while (selected_.size() > count) {
        spare_.push_back(std::move(selected_.back()));
        selected_.pop_back();
    }

    GroupRow total;
    total.own = kTotalName;
    // figures_, keys_ and selected_ run in parallel: index i is the same play in all three.
    figures_.resize(selected_.size());
    keys_.resize(selected_.size());
    for (size_t i = 0; i < selected_.size(); ++i) {
        const PlayRecord& r = selected_[i];
        figures_[i] = GroupStats::Figures(r, wakeKin_, WorthOf(r, app_.KindList, app_.MachineSpecs));
        keys_[i] = PlayKeys::Of(r);
        total.stats.Add(figures_[i]);
    }
    Finish(total);

    total_ = total;
    // Every table goes stale; each is rebuilt on its next Table call.
    built_.fill(false);
    overview_ = OverviewText(total.stats);
    // Must follow the loop above, as it reads figures_ and selected_.
    BuildRecordsText();
}

const GroupTable& Analysis::Table(TableKind kind) const {
    // const, as tables_ and built_ are mutable caches.
    if (!built_[size_t(kind)]) BuildTable(kind);
    return tables_[size_t(kind)];
}

double Analysis::TQuantile(int32_t df) const {
    // The cache grows to df + 1 entries; 0.0 means not yet worked out, since the quantile is
    // positive for df ≥ 1. Finish passes only games − 1 ≥ 1.
    if (size_t(df) >= tQuantiles_.size()) tQuantiles_.resize(size_t(df) + 1, 0.0);
    double& t = tQuantiles_[size_t(df)];
    if (t == 0.0) t = TQuantile975(df);
    return t;
}

void Analysis::Finish(GroupRow& row) const {
    row.interval = row.stats.games >= 2 ? IntervalWith(row.stats, TQuantile(row.stats.games - 1)) : Interval{};
}

template <size_t K>
void Analysis::FillTable() const {
    // constexpr, so each FillTable<K> calls its own key and start functions directly.
    constexpr Grouping grouping = kGroupings[K];
    const GroupContext context{app_.Calendar, stores_, machines_, kinds_};
    GroupTable& table = tables_[K];
    table.total = total_;
    // The rows of the last build are made over in place, in one pass with
    // their sums (a table of pairs has nearly a row a play); the ones left
    // over go at the end.
    size_t made = 0;
    // Reuses an existing row by assigning a fresh one, or appends; returns the new row's index.
    auto start = [&](const PlayKeys& p, uint64_t key) {
        if (made == table.rows.size()) {
            table.rows.emplace_back();
        } else {
            table.rows[made] = GroupRow();
        }
        grouping.start(context, p, key, table.rows[made]);
        return int32_t(made++);
    };
    // Only a row of two plays or more has an interval to work out.
    std::vector<int32_t> twice;
    auto add = [&](int32_t row, size_t i) {
        GroupStats& stats = table.rows[size_t(row)].stats;
        stats.Add(figures_[i]);
        // games reaches 2 only once per row, so each row of two plays or more is listed once, and
        // Finish runs after all its sums are in.
        if (stats.games == 2) twice.push_back(row);
    };
    if constexpr (grouping.keyBound > 0) {
        // Every slot is -1 between builds; the rows' keys say which to clear after.
        if (rowOfKey_.size() < size_t(grouping.keyBound)) rowOfKey_.resize(size_t(grouping.keyBound), -1);
        std::vector<uint32_t> keys;
        for (size_t i = 0; i < keys_.size(); ++i) {
            const uint64_t key = grouping.key(context, keys_[i]);
            int32_t& row = rowOfKey_[size_t(key)];
            if (row < 0) {
                row = start(keys_[i], key);
                // A key is recorded only on first sight, so the clearing below touches just the
                // slots this build used.
                keys.push_back(uint32_t(key));
            }
            add(row, i);
        }
        for (uint32_t key : keys) rowOfKey_[key] = -1;
    } else {
        // Neighbouring plays often share their key (a ledger runs by date):
        // the last key's row is kept at hand.
        pairIndex_.Reset(keys_.size());
        uint64_t lastKey = ~uint64_t(0);  // no pair key has every bit set
        int32_t lastRow = -1;
        for (size_t i = 0; i < keys_.size(); ++i) {
            const uint64_t key = grouping.key(context, keys_[i]);
            if (key != lastKey) {
                int32_t& row = pairIndex_.RowOf(key);
                if (row < 0) row = start(keys_[i], key);
                lastKey = key;
                lastRow = row;
            }
            add(lastRow, i);
        }
    }
    // Drops the rows left over from a larger previous build.
    table.rows.erase(table.rows.begin() + std::ptrdiff_t(made), table.rows.end());
    for (int32_t row : twice) Finish(table.rows[size_t(row)]);
}

void Analysis::BuildTable(TableKind kind) const {
    // Marked built before filling; kind must be below kTableCount to index the arrays.
    built_[size_t(kind)] = true;
    // The table of every grouping's own FillTable, by kind.
    static constexpr auto kFill = []<size_t... K>(std::index_sequence<K...>) {
        // Member pointers to FillTable<0> through FillTable<kTableCount − 1>, indexed by kind.
        return std::array{&Analysis::FillTable<K>...};
    }(std::make_index_sequence<kTableCount>());
    (this->*kFill[size_t(kind)])();
}

void Analysis::BuildRecordsText() {
    // As FindRecords has it, from the figures already worked out.
    const Records rec = FindRecordsOf(
        int32_t(figures_.size()), [this](int32_t i) { return figures_[size_t(i)].balance; },
        [this](int32_t i) {
            const GroupStats::Play& p = figures_[size_t(i)];
            // The outcome is read back from the stored flags rather than classified again.
            return p.win ? Outcome::Win : p.loss ? Outcome::Loss : Outcome::Draw;
        });
    auto play = [this](const char* label, int32_t i) {
        std::string s = std::string(label) + " ";
        // "--" when there are no plays and the index is −1.
        if (i < 0) return s + kNoFigure;
        const PlayRecord& r = selected_[size_t(i)];
        return s + DateText(r) + " " + std::string(stores_.Name(r.DSId)) + " " + Money(r.Balance());
    };
    auto run = [this](const char* label, int32_t length, int32_t first) {
        std::string s = std::string(label) + " " + std::to_string(length) + "回";
        // A length of 0 shows only the label and the count, with no dates.
        if (length > 0) {
            s += " (" + DateText(selected_[size_t(first)]) + kRangeDash +
                 DateText(selected_[size_t(first + length - 1)]) + ")";
        }
        return s;
    };
    // A run has no draw inside (a draw ends it), so it ends at first + length − 1.
    recordsText_ = play("最高収支", rec.best) + kIdeographicSpace + play("最低収支", rec.worst) + "\n" +
                   run("最長連勝", rec.winRun, rec.winRunFirst) + kIdeographicSpace +
                   run("最長連敗", rec.lossRun, rec.lossRunFirst);
}

}  // namespace analysis
