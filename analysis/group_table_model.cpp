/*
 * Presents a GroupTable to Qt views without copying it. order_ holds indexes into the table's rows
 * in sorted order, and one extra model row past them stands for the total. SetTable and sort both
 * rebuild order_ with SortedOrder from the current sort key, so a new table keeps the sort last
 * chosen. RowAt turns a model row into the row it shows, and data formats that row's cells for
 * each role only when a view asks.
 */
#include "analysis/group_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "ui/look.h"

namespace analysis {

GroupTableModel::GroupTableModel(TableKind kind, QObject* parent)
    : QAbstractTableModel(parent), sort_(DefaultSort(kind)) {}

void GroupTableModel::SetTable(const GroupTable* table) {
    beginResetModel();
    table_ = table;
    // A null table leaves no group rows, and rowCount then reports none, not even the total.
    order_ = table_ ? SortedOrder(*table_, sort_.column, sort_.descending) : std::vector<int32_t>{};
    endResetModel();
}

int GroupTableModel::RowOf(int32_t groupRow) const {
    for (size_t i = 0; i < order_.size(); ++i) {
        if (order_[i] == groupRow) return int(i);
    }
    return -1;
}

const GroupRow* GroupTableModel::RowAt(int row) const {
    // Rows 0..n-1 map through order_ to the table's rows; row n, one past the last group, is the
    // total row.
    if (!table_ || row < 0 || row > int(order_.size())) return nullptr;
    return row < int(order_.size()) ? &table_->rows[size_t(order_[size_t(row)])] : &table_->total;
}

int GroupTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_) return 0;
    return int(order_.size()) + 1;
}

int GroupTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant GroupTableModel::data(const QModelIndex& index, int role) const {
    const GroupRow* row = index.isValid() ? RowAt(index.row()) : nullptr;
    if (!row || index.column() >= kColumnCount) return {};
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            // Money shows with the yen sign; the text itself keeps its backslash.
            return ui::YenText(CellText(*row, column));
        case Qt::ToolTipRole:
            if (column == kKey) return ui::Q(CellText(*row, column));
            if (column == kInterval && row->interval.valid) {
                return ui::Q("平均収支の95%信頼区間 (t分布)");
            }
            if (column == kWork || column == kLuck) {
                const std::string tip = WorthTip(row->stats);
                return tip.empty() ? QVariant() : QVariant(ui::Q(tip));
            }
            return {};
        case Qt::TextAlignmentRole:
            return int(column == kKey ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // A figure that shows a minus sign (the average rounds to whole yen).
            if (kColumns[size_t(column)].signColoured && CellValue(*row, column) < -0.5) {
                return QBrush(ui::kLossColour);
            }
            if (column == kKey) {
                // The key cell is coloured by MarkOf of the row's interval: Above in the gain
                // colour, Below in the loss colour, any other mark uncoloured.
                const Mark m = MarkOf(row->interval);
                if (m == Mark::Above) return QBrush(ui::kGainColour);
                if (m == Mark::Below) return QBrush(ui::kLossColour);
            }
            return {};
        case Qt::FontRole:
            // The total is told apart by its address, since RowAt hands out a pointer into the
            // table itself.
            if (row == &table_->total) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::BackgroundRole:
            if (row == &table_->total) return QBrush(QColor(235, 235, 220));
            return {};
        default:
            return {};
    }
}

QVariant GroupTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumnCount) {
        if (role == Qt::DisplayRole) return ui::Q(kColumns[size_t(section)].heading);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        // Names A to Z first, numbers highest first.
        if (role == Qt::InitialSortOrderRole) return int(section == kKey ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GroupTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GroupTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sort_ = {column, order == Qt::DescendingOrder};
    const QModelIndexList before = persistentIndexList();
    // The old order is copied before order_ is rebuilt, because it is needed to find which group
    // each persistent index was on.
    std::vector<int32_t> oldOrder = order_;
    order_ = table_ ? SortedOrder(*table_, sort_.column, sort_.descending) : std::vector<int32_t>{};
    // Keep persistent indexes (selection, current cell) on their rows.
    std::vector<int> newRowOfGroup(oldOrder.size());
    // Inverts the new order, from group index to new model row: order_ {2,0,1} gives newRowOfGroup
    // {1,2,0}.
    for (size_t i = 0; i < order_.size(); ++i) newRowOfGroup[size_t(order_[i])] = int(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        int row = i.row();
        // Indexes on the total row (row n) fall outside the old group range and keep their row, so
        // the total stays last after any sort.
        if (row >= 0 && row < int(oldOrder.size())) row = newRowOfGroup[size_t(oldOrder[size_t(row)])];
        after.push_back(index(row, i.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace analysis
