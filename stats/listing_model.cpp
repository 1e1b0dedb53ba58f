/*
 * Shows a ListingRows as a flat Qt table without copying it: rows_ is borrowed, and each cell is
 * read through Cell only when a view asks, so rows are made as they come into view. Headings and
 * alignments come from the column table, and cells are selectable but not editable.
 */
#include "stats/listing_model.h"

#include "ui/look.h"

namespace stats {

// The reset brackets the pointer swap so attached views drop their indexes and reread the counts.
void ListingModel::SetRows(const ListingRows* rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int ListingModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !rows_) return 0;
    return int(rows_->RowCount());
}

int ListingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kListingColumnCount; }

QVariant ListingModel::data(const QModelIndex& index, int role) const {
    // No rows yet, or an index outside the listing, gives an empty value.
    if (!rows_ || !index.isValid() || index.row() >= rows_->RowCount() || index.column() >= kListingColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        const std::string& text = rows_->Cell(index.row(), index.column());
        // Money shows with the yen sign; the text itself keeps its backslash.
        return ui::YenText(text);
    }
    if (role == Qt::TextAlignmentRole) return int(ui::ToQt(kListingColumns[size_t(index.column())].cell));
    return {};
}

QVariant ListingModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= kListingColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const ListingColumn& c = kListingColumns[size_t(section)];
    if (role == Qt::DisplayRole) return ui::Q(c.heading);
    if (role == Qt::TextAlignmentRole) return int(ui::ToQt(c.heading_align));
    return {};
}

Qt::ItemFlags ListingModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace stats
