/*
 * Fills ToukeiState from the application's records. LoadMasterLists must run first, because
 * Refresh reads the conditions against those id arrays. Each Refresh rebuilds every figure from
 * one new selection, and FillListing turns the latest selection into rows.
 */
#include "stats/toukei_state.h"

namespace stats {

void ToukeiState::LoadMasterLists(const AppObjects& app) {
    app.ReadMasterArrays(StoreIds, StoreNames, MachineIds, MachineNames);
}

// The "all" item comes first, then names from index 1 up to SpareLastCount(names), so slot 0 never
// becomes an item.
static std::vector<std::string> Items(const char* first, const NameArray& names) {
    std::vector<std::string> items{first};
    const int32_t n = SpareLastCount(names);
    for (int32_t k = 1; k <= n; ++k) items.push_back(names[size_t(k)]);
    return items;
}

std::vector<std::string> ToukeiState::StoreItems() const { return Items(kAllStores, StoreNames); }
std::vector<std::string> ToukeiState::MachineItems() const { return Items(kAllMachines, MachineNames); }

void ToukeiState::Refresh(AppObjects& app, const Conditions& conditions, ui::Dialogs& dialogs) {
    const int32_t wakeKin = app.Settings.WakeKin;
    Filter = ReadConditions(conditions, StoreIds, MachineIds);
    // CollectSelection refills Selected; every table below reads it, so this step must come first.
    Totals = CollectSelection(app.Plays, Filter, wakeKin, Selected);
    Cumulative = BuildCumulative(Selected);
    Stores = BuildStoreTable(Selected, wakeKin);
    Machines = BuildMachineTable(Selected, wakeKin);
    if (!BuildWeekdayTable(Selected, app.Calendar, wakeKin, Weekdays)) {
        dialogs.MsgBox(kInvalidDateMessage, ui::Buttons::OK);
    }
    Summary = ShowSummary(Totals);
}

// Uses Selected as the last Refresh left it.
void ToukeiState::FillListing(const AppObjects& app) {
    Listing = ListingRows(Selected, app.Calendar, app.StoreList, app.MachineList);
}

}  // namespace stats
