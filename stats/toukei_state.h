// Everything the statistics window knows besides its widgets: the master
// lists behind the drop-down lists, the selected plays and every figure built
// from them in a refresh.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"
#include "stats/listing.h"
#include "core/selection.h"
#include "stats/tables.h"
#include "ui/services.h"

namespace stats {

inline constexpr const char* kAllStores = "すべての店";
inline constexpr const char* kAllMachines = "すべての台";

class ToukeiState {
public:
    // Copies both master lists into the spare-last arrays.
    void LoadMasterLists(const AppObjects& app);
    // The items of JStore and JMachine: the "all" item, then every name.
    std::vector<std::string> StoreItems() const;
    std::vector<std::string> MachineItems() const;

    // The figures of a refresh, from the filter to the summary texts. A play
    // with an invalid date is reported through `dialogs`; the other figures
    // are still built.
    void Refresh(AppObjects& app, const Conditions& conditions, ui::Dialogs& dialogs);
    // The listing texts of the current selection.
    void FillListing(const AppObjects& app);

    IdArray StoreIds = EmptyIdArray();
    NameArray StoreNames = EmptyNameArray();
    IdArray MachineIds = EmptyIdArray();
    NameArray MachineNames = EmptyNameArray();

    FilterValues Filter;
    std::vector<PlayRecord> Selected;
    SelectionTotals Totals;
    SummaryTexts Summary = ShowSummary(SelectionTotals{});
    CumulativeSeries Cumulative;
    GroupRanking Stores;
    GroupRanking Machines;
    WeekdayRanking Weekdays = UnknownWeekdays();
    int32_t AdviceTurn = 0;
    ListingRows Listing;
};

}  // namespace stats
