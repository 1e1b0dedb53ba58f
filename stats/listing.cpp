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

NameIndex::NameIndex(const SMData& list) : position_(65536, 0) {
    names_.reserve(list.Records().size());
    for (const MasterRecord& r : list.Records()) {
        if (r.DId == 0) continue;
        int32_t& slot = position_[size_t(int32_t(r.DId) + 32768)];
        if (slot != 0) continue;
        names_.push_back(r.DName);
        slot = int32_t(names_.size());
    }
}

const std::string& NameIndex::Name(int16_t id) const {
    const int32_t p = position_[size_t(int32_t(id) + 32768)];
    return p == 0 ? unknown_ : names_[size_t(p - 1)];
}

ListingRow ListingRowOf(const PlayRecord& r, const CalcMonth& calendar, const NameIndex& stores,
                        const NameIndex& machines) {
    ListingRow row;
    row[0] = FormatNumber(r.DYear, kYearPattern);
    row[1] = FormatNumber(r.DMonth, kTwoDigitsOrEmpty);
    row[2] = FormatNumber(r.DDay, kTwoDigitsOrEmpty);
    const int w = calendar.WeekdayIndex(r.DYear, r.DMonth, r.DDay);
    row[3] = w < 0 ? "--" : CalcMonth::kYoubi[w];
    row[4] = std::to_string(r.DToushi);
    row[5] = std::to_string(r.DKaishuu);
    row[6] = FormatNumber(r.Balance(), kBalancePattern);
    row[7] = stores.Name(r.DSId);
    row[8] = machines.Name(r.DMId);
    row[9] = r.DComment;
    return row;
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
    std::string out;
    for (int32_t r = top; r <= bottom; ++r) {
        if (r > top) out += '\r';
        for (int32_t c = left; c <= right; ++c) {
            if (c > left) out += '\t';
            out += rows[size_t(r)][size_t(c)];
        }
    }
    return out;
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
