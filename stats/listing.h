// The listing of the selected plays: one row of ten texts per play, the
// column table, and the selection as block text for the clipboard.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/play_text.h"
#include "core/records.h"
#include "ui/cells.h"

namespace stats {

using ui::Align;

struct ListingColumn {
    const char* heading;
    Align cell;
    Align heading_align;
    int32_t weight;
};
inline constexpr int32_t kListingColumnCount = 10;
extern const std::array<ListingColumn, kListingColumnCount> kListingColumns;

// The grid is the window's width less 500 twips; the columns share 500 twips
// less than that in proportion to their weights, rounded to whole twips.
int32_t ListingGridWidth(int32_t windowWidth);
std::array<int32_t, kListingColumnCount> ColumnWidths(int32_t gridWidth);

using ListingRow = std::array<std::string, kListingColumnCount>;

ListingRow ListingRowOf(const PlayRecord& r, const CalcMonth& calendar, const NameIndex& stores,
                        const NameIndex& machines);

// The listing of the selected plays: one row per play; no play gives the
// single row 該|当|な|し. A row's texts are made when first asked for, so
// the listing of 32,767 plays is there at once and a view makes only the
// rows it shows.
class ListingRows {
public:
    ListingRows();
    // `selected` must stay alive and unchanged while the listing is used;
    // the names are taken as they are now.
    ListingRows(const std::vector<PlayRecord>& selected, const CalcMonth& calendar, const SMData& stores,
                const SMData& machines);

    int32_t RowCount() const { return int32_t(made_.size()); }
    const ListingRow& Row(int32_t row) const;
    const std::string& Cell(int32_t row, int32_t col) const { return Row(row)[size_t(col)]; }
    // A cell's text for measuring its width, without making the row. Valid
    // until the next call.
    const std::string& TextForWidth(int32_t row, int32_t col) const;

private:
    const std::vector<PlayRecord>* selected_ = nullptr;
    const CalcMonth* calendar_ = nullptr;
    std::unique_ptr<NameIndex> stores_;
    std::unique_ptr<NameIndex> machines_;
    mutable std::vector<std::unique_ptr<ListingRow>> made_;
    mutable std::string measured_;
};

// Every row's texts at once.
std::vector<ListingRow> FillListing(const std::vector<PlayRecord>& selected, const CalcMonth& calendar,
                                    const SMData& stores, const SMData& machines);

// Rows top..bottom and columns left..right (0-based, inclusive, clipped to the
// listing): cells separated by TAB, rows by CR.
std::string BlockText(const ListingRows& rows, int32_t top, int32_t left, int32_t bottom, int32_t right);
std::string BlockText(const std::vector<ListingRow>& rows, int32_t top, int32_t left, int32_t bottom, int32_t right);

// The listing for a CSV file: the headings, and every row with the balance
// as a plain number a spreadsheet can sum ("-\7,500" becomes "-7500").
std::vector<std::string> ListingCsvHeadings();
std::vector<std::vector<std::string>> ListingCsvRows(const ListingRows& rows);

}  // namespace stats
