#include "analysis/calendar_data.h"

#include <algorithm>

#include "core/budget.h"
#include "core/play_time.h"
#include "core/text.h"

namespace analysis {

namespace {

// A play's times as its day's tooltip shows them: "　22:00～1:30", or
// "　10:00～" / "　～18:00" with one of them, and the time played where the
// times do not give it ("　稼働5:30").
std::string PlayTimesText(const PlayRecord& p) {
    std::string out;
    if (p.DStart >= 0 || p.DEnd >= 0) out = kIdeographicSpace + TimeText(p.DStart) + "～" + TimeText(p.DEnd);
    if (p.DMinutes > 0 && (p.DStart < 0 || p.DEnd < 0)) out += kIdeographicSpace + std::string("稼働") + TimeText(p.DMinutes);
    return out;
}

}  // namespace

void CalendarData::SetSelection(const std::vector<PlayRecord>& selected, int32_t wakeKin) {
    // Each month keeps its vector's room for the next selection: a condition
    // change on a long ledger then allocates nothing here.
    for (auto& month : byMonth_) month.second.clear();
    latest_ = -1;
    wakeKin_ = wakeKin;
    for (const PlayRecord& r : selected) {
        if (r.DMonth < 1 || r.DMonth > 12) continue;
        const YearMonth ym{r.DYear, r.DMonth};
        // Every field but the comment, which the calendar never shows: a
        // copy of it would cost an allocation a play, at every condition change.
        byMonth_[ym.Index()].push_back(PlayRecord{r.DYear, r.DMonth, r.DDay, r.DToushi, r.DKaishuu, r.DSId, r.DMId, {},
                                                  r.DStart, r.DEnd, r.DMinutes, r.DKId});
        if (!(ym < kFirstCalendarMonth) && !(kLastCalendarMonth < ym)) latest_ = std::max(latest_, ym.Index());
    }
}

void CalendarData::SetBudget(const std::vector<PlayRecord>& plays, const BudgetLimits& limits) {
    allPlays_ = &plays;
    limits_ = limits;
}

bool CalendarData::HasPlays(YearMonth ym) const {
    const auto it = byMonth_.find(ym.Index());
    return it != byMonth_.end() && !it->second.empty();
}

YearMonth CalendarData::OpeningMonth(YearMonth today) const {
    if (latest_ >= 0) return YearMonth::FromIndex(latest_);
    return Clamp(today);
}

YearMonth CalendarData::Clamp(YearMonth ym) {
    if (ym.month < 1 || ym.month > 12) ym.month = 1;
    if (ym < kFirstCalendarMonth) return kFirstCalendarMonth;
    if (kLastCalendarMonth < ym) return kLastCalendarMonth;
    return ym;
}

YearMonth CalendarData::Step(YearMonth ym, int32_t delta) {
    return Clamp(YearMonth::FromIndex(Clamp(ym).Index() + delta));
}

CalendarPage CalendarData::Page(YearMonth ym, const CalcMonth& calendar) const {
    ym = Clamp(ym);
    CalendarPage page;
    page.month = ym;
    // The month's length and first weekday come from the ledger's own calendar.
    const int32_t firstWeekday = calendar.WeekdayIndex(ym.year, ym.month, 1);
    int32_t days = 31;
    while (days > 28 && calendar.WeekdayIndex(ym.year, ym.month, days) < 0) --days;
    page.rows = (firstWeekday + days + 6) / 7;
    page.cells.resize(size_t(page.rows * 7));
    for (int32_t d = 1; d <= days; ++d) {
        CalendarCell& c = page.cells[size_t(firstWeekday + d - 1)];
        c.day = d;
        c.text = std::to_string(d);
    }
    const auto it = byMonth_.find(ym.Index());
    if (it != byMonth_.end()) {
        for (const PlayRecord& p : it->second) {
            page.stats.Add(p, wakeKin_);
            if (p.DDay < 1 || p.DDay > days) continue;  // a day this month lacks: counted, not placed
            CalendarCell& c = page.cells[size_t(firstWeekday + p.DDay - 1)];
            const int64_t balance = p.Balance();
            ++c.plays;
            c.balance += balance;
            if (!c.tooltip.empty()) c.tooltip += "\n";
            c.tooltip += names_.StoreName(p.DSId) + " / " + names_.MachineName(p.DMId) + PlayTimesText(p) +
                         kIdeographicSpace + Money(balance);
        }
        for (CalendarCell& c : page.cells) {
            if (c.plays > 0) c.text += "\n" + Money(c.balance);
        }
    }
    page.heading = std::to_string(ym.year) + "年" + std::to_string(ym.month) + "月" + kIdeographicSpace +
                   RecordText(page.stats) + kIdeographicSpace + "収支 " + Money(page.stats.balance);
    if (allPlays_ != nullptr && budget::AnyMonthlySet(limits_)) {
        page.heading +=
            kIdeographicSpace + budget::MonthUseText(limits_, budget::MonthTotals(*allPlays_, ym.year, ym.month));
    }
    return page;
}

}  // namespace analysis
