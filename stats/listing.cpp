#include "stats/listing.h"

#include <algorithm>

#include "core/text.h"
#include "storage/csv.h"

namespace stats {

const std::array<ListingColumn, kListingColumnCount> kListingColumns = {{
    {"年", Align::Right, Align::Centre, 400},
    {"月", Align::Right, Align::Centre, 250},
    {"日", Align::Right, Align::Centre, 250},
    {"曜", Align::Centre, Align::Centre, 250},
    {"投資", Align::Right, Align::Centre, 710},
    {"回収", Align::Right, Align::Centre, 710},
    {"収支", Align::Right, Align::Centre, 800},
    {"店名", Align::Left, Align::Left, 1500},
    {"台名", Align::Left, Align::Left, 1500},
    {"コメント", Align::Left, Align::Left, 1700},
}};

int32_t ListingGridWidth(int32_t windowWidth) { return windowWidth - 500; }

std::array<int32_t, kListingColumnCount> ColumnWidths(int32_t gridWidth) {
    int32_t sum = 0;
    for (const ListingColumn& c : kListingColumns) sum += c.weight;
    std::array<int32_t, kListingColumnCount> w{};
    for (size_t c = 0; c < w.size(); ++c) {
        const int32_t product = (gridWidth - 500) * kListingColumns[c].weight;
        w[c] = int32_t(RoundHalfEven(double(product) / double(sum)));
    }
    return w;
}

ListingRow ListingRowOf(const PlayRecord& r, const CalcMonth& calendar, const NameIndex& stores,
                        const NameIndex& machines) {
    PlayTexts t = TextsOf(r, calendar, stores, machines);
    return ListingRow{std::move(t.year),        std::move(t.month),   std::move(t.day),     std::move(t.youbi),
                      std::move(t.toushi),      std::move(t.kaishuu), std::move(t.balance), std::move(t.storeName),
                      std::move(t.machineName), std::move(t.comment)};
}

std::vector<ListingRow> FillListing(const std::vector<PlayRecord>& selected, const CalcMonth& calendar,
                                    const SMData& stores, const SMData& machines) {
    std::vector<ListingRow> rows;
    if (selected.empty()) {
        ListingRow none;
        none[0] = "該";
        none[1] = "当";
        none[2] = "な";
        none[3] = "し";
        rows.push_back(std::move(none));
        return rows;
    }
    const NameIndex storeNames(stores);
    const NameIndex machineNames(machines);
    rows.reserve(selected.size());
    for (const PlayRecord& r : selected) rows.push_back(ListingRowOf(r, calendar, storeNames, machineNames));
    return rows;
}

std::string BlockText(const std::vector<ListingRow>& rows, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, int32_t(rows.size()) - 1);
    right = std::min(right, kListingColumnCount - 1);
    return ui::BlockText(top, left, bottom, right,
                         [&rows](int32_t r, int32_t c) -> const std::string& { return rows[size_t(r)][size_t(c)]; });
}

std::vector<std::string> ListingCsvHeadings() {
    std::vector<std::string> h;
    for (const ListingColumn& c : kListingColumns) h.emplace_back(c.heading);
    return h;
}

std::vector<std::vector<std::string>> ListingCsvRows(const std::vector<ListingRow>& rows) {
    std::vector<std::vector<std::string>> out;
    out.reserve(rows.size());
    for (const ListingRow& r : rows) {
        out.emplace_back(r.begin(), r.end());
        out.back()[6] = storage::PlainAmount(r[6]);
    }
    return out;
}

}  // namespace stats
