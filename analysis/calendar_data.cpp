#include "analysis/calendar_data.h"

#include <algorithm>

namespace analysis {

namespace {

constexpr const char* kWideSpace = "　";

std::string NameOf(const std::unordered_map<int16_t, std::string>& names, int16_t id, const char* none) {
    if (id == 0) return none;
    const auto it = names.find(id);
    if (it == names.end()) return "(不明) " + std::to_string(id);
    return it->second;
}

void FillNames(std::unordered_map<int16_t, std::string>& names, const SMData& list) {
    names.clear();
    // The first entry of an Id wins, as in every look-up of the master lists.
    for (const MasterRecord& m : list.Records()) names.try_emplace(m.DId, m.DName);
}

}  // namespace

void CalendarData::SetMasters(const SMData& stores, const SMData& machines) {
    FillNames(stores_, stores);
    FillNames(machines_, machines);
}

std::string CalendarData::StoreName(int16_t id) const { return NameOf(stores_, id, "(店なし)"); }
std::string CalendarData::MachineName(int16_t id) const { return NameOf(machines_, id, "(台なし)"); }

void CalendarData::SetSelection(const std::vector<PlayRecord>& selected, int32_t wakeKin) {
    byMonth_.clear();
    latest_ = -1;
    wakeKin_ = wakeKin;
    for (const PlayRecord& r : selected) {
        if (r.DMonth < 1 || r.DMonth > 12) continue;
        const YearMonth ym{r.DYear, r.DMonth};
        byMonth_[ym.Index()].push_back(DayPlay{r.DDay, r.DSId, r.DMId, r.DToushi, r.DKaishuu});
        if (!(ym < kFirstCalendarMonth) && !(kLastCalendarMonth < ym)) latest_ = std::max(latest_, ym.Index());
    }
}

bool CalendarData::HasPlays(YearMonth ym) const { return byMonth_.count(ym.Index()) != 0; }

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
        for (const DayPlay& p : it->second) {
            page.tally.Add(p.toushi, p.kaishuu, wakeKin_);
            if (p.day < 1 || p.day > days) continue;  // a day this month lacks: counted, not placed
            CalendarCell& c = page.cells[size_t(firstWeekday + p.day - 1)];
            const int64_t balance = int64_t(p.kaishuu) - int64_t(p.toushi);
            ++c.plays;
            c.balance += balance;
            if (!c.tooltip.empty()) c.tooltip += "\n";
            c.tooltip += StoreName(p.storeId) + " / " + MachineName(p.machineId) + kWideSpace + YenAmount(balance);
        }
        for (CalendarCell& c : page.cells) {
            if (c.plays > 0) c.text += "\n" + YenAmount(c.balance);
        }
    }
    page.heading = std::to_string(ym.year) + "年" + std::to_string(ym.month) + "月" + kWideSpace +
                   RecordText(page.tally) + kWideSpace + "収支 " + YenAmount(page.tally.Balance());
    return page;
}

}  // namespace analysis
