/*
 * Makes the ten texts of each selected play for the listing grid, the clipboard and CSV export.
 * ListingRows points at the selection and calendar, owns name indexes of the store and machine
 * lists, and keeps one slot per play that Row fills on first request. TextForWidth reads a cell
 * without filling its slot, and BlockText reads only the rows of its block.
 */
#include "stats/listing.h"

#include <algorithm>

#include "core/text.h"
#include "storage/csv.h"

namespace stats {

// Heading, cell alignment, heading alignment and width weight of each column, in row order; the
// weights add up to 8070.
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

// Each column gets its weight's share of the grid less 500 twips, rounded half to even on its own:
// a grid of 8570 leaves 8070, so every column is exactly its weight wide.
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

namespace {

ListingRow NothingFound() {
    ListingRow none;
    none[0] = "該";
    none[1] = "当";
    none[2] = "な";
    none[3] = "し";
    return none;
}

// Serves both the lazy listing and a plain vector of rows, since Rows needs only operator[] by
// row; negative top or left clip to 0, and bottom or right clip to the last row or column.
template <class Rows>
std::string BlockTextOf(const Rows& rows, int32_t count, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, count - 1);
    right = std::min(right, kListingColumnCount - 1);
    return ui::BlockText(top, left, bottom, right, [&rows](int32_t r, int32_t c) -> const std::string& {
        return rows[size_t(r)][size_t(c)];
    });
}

}  // namespace

ListingRows::ListingRows() {
    made_.push_back(std::make_unique<ListingRow>(NothingFound()));
}

// The names are indexed as they are now; an empty selection gets the single 該当なし row, otherwise
// there is one empty slot per play.
ListingRows::ListingRows(const std::vector<PlayRecord>& selected, const CalcMonth& calendar, const SMData& stores,
                         const SMData& machines)
    : selected_(&selected),
      calendar_(&calendar),
      stores_(std::make_unique<NameIndex>(stores)),
      machines_(std::make_unique<NameIndex>(machines)) {
    if (selected.empty()) {
        made_.push_back(std::make_unique<ListingRow>(NothingFound()));
    } else {
        made_.resize(selected.size());
    }
}

// The unique_ptr slot keeps a made row at a fixed address, so a returned reference stays valid
// while other rows are made; row must be within 0..RowCount()-1, as it is not checked.
const ListingRow& ListingRows::Row(int32_t row) const {
    std::unique_ptr<ListingRow>& made = made_[size_t(row)];
    if (!made) made = std::make_unique<ListingRow>(ListingRowOf((*selected_)[size_t(row)], *calendar_, *stores_, *machines_));
    return *made;
}

// A made row answers from its cells; otherwise names and comment come straight from the indexes
// and the record. The empty listing's single row is always made, so selected_ is never read for
// it.
const std::string& ListingRows::TextForWidth(int32_t row, int32_t col) const {
    if (made_[size_t(row)]) return Cell(row, col);
    const PlayRecord& p = (*selected_)[size_t(row)];
    switch (col) {
        case 7:
            return stores_->Name(p.DSId);
        case 8:
            return machines_->Name(p.DMId);
        case 9:
            return p.DComment;
        default:
            // The columns up to the balance are the number texts, in their order.
            NumberText(p, *calendar_, PlayNumber(col), measured_);
            return measured_;
    }
}

std::vector<ListingRow> FillListing(const std::vector<PlayRecord>& selected, const CalcMonth& calendar,
                                    const SMData& stores, const SMData& machines) {
    const ListingRows listing(selected, calendar, stores, machines);
    std::vector<ListingRow> rows;
    rows.reserve(size_t(listing.RowCount()));
    for (int32_t r = 0; r < listing.RowCount(); ++r) rows.push_back(listing.Row(r));
    return rows;
}

// Reads through Row, so only the rows inside the block are made.
std::string BlockText(const ListingRows& rows, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    struct ByRow {
        const ListingRows& rows;
        const ListingRow& operator[](size_t r) const { return rows.Row(int32_t(r)); }
    };
    return BlockTextOf(ByRow{rows}, rows.RowCount(), top, left, bottom, right);
}

std::string BlockText(const std::vector<ListingRow>& rows, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return BlockTextOf(rows, int32_t(rows.size()), top, left, bottom, right);
}

std::vector<std::string> ListingCsvHeadings() {
    std::vector<std::string> h;
    for (const ListingColumn& c : kListingColumns) h.emplace_back(c.heading);
    return h;
}

// Makes every row; only the copy's balance, column 6, is turned plain, and the cached row keeps
// its shown text.
std::vector<std::vector<std::string>> ListingCsvRows(const ListingRows& rows) {
    std::vector<std::vector<std::string>> out;
    out.reserve(size_t(rows.RowCount()));
    for (int32_t k = 0; k < rows.RowCount(); ++k) {
        const ListingRow& r = rows.Row(k);
        out.emplace_back(r.begin(), r.end());
        out.back()[6] = storage::PlainAmount(r[6]);
    }
    return out;
}

}  // namespace stats
