/*
 * Adapts EntryGrid to Qt's table model without copying cells: each query reads the grid, shifting
 * rows by one so the grid's heading row becomes the horizontal header. The model registers itself
 * as the grid's observer on construction and unregisters on destruction, and turns each grid
 * notification into the matching Qt begin/end or dataChanged call.
 */
#include "entry/entry_model.h"

#include <algorithm>

#include "core/text.h"
#include "ui/look.h"

namespace entry {

EntryModel::EntryModel(EntryGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    grid_.AddObserver(this);
}

EntryModel::~EntryModel() { grid_.RemoveObserver(this); }

int EntryModel::rowCount(const QModelIndex& parent) const {
    // RowCount counts the heading row, so the model has one row fewer; the max keeps a grid
    // without rows from giving -1.
    return parent.isValid() ? 0 : std::max(0, int(grid_.RowCount()) - 1);
}

int EntryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant EntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole: {
            const std::string& text = grid_.Cell(index.row() + 1, col);
            // Money keeps its backslash in the cell; on screen it is the yen
            // sign, in every column, as the program's fonts have always drawn it.
            if (text.find('\\') != std::string::npos) {
                return ui::Q(YenOnScreen(text));
            }
            return ui::Q(text);
        }
        case Qt::EditRole:
            return ui::Q(grid_.Cell(index.row() + 1, col));
        case Qt::TextAlignmentRole:
            // Alignment comes from the column's entry in kColumns, the same for every row.
            return QVariant::fromValue(ToQt(kColumns[size_t(col)].data));
        default:
            return {};
    }
}

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumnCount) {
        if (role == Qt::DisplayRole) return ui::Q(grid_.Cell(0, section));
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ToQt(kColumns[size_t(section)].headingAlign));
        return {};
    }
    // Model row 0 is labelled 1, matching its grid row number.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

void EntryModel::BeginReset() { beginResetModel(); }
void EntryModel::EndReset() { endResetModel(); }

// Grid rows first..last map to model rows first-1..last-1, e.g. grid rows 5..7 become model rows
// 4..6.
void EntryModel::BeginInsertRows(int32_t first, int32_t last) { beginInsertRows(QModelIndex(), first - 1, last - 1); }
void EntryModel::EndInsertRows() { endInsertRows(); }

void EntryModel::BeginRemoveRows(int32_t first, int32_t last) { beginRemoveRows(QModelIndex(), first - 1, last - 1); }
void EntryModel::EndRemoveRows() { endRemoveRows(); }

void EntryModel::CellsChanged(int32_t row1, int col1, int32_t row2, int col2) {
    // A range starting on the heading row is clamped to model row 0, and rows past the model's end
    // are dropped; a change only on the heading row (row1 = row2 = 0) gives bottom -1 < top 0 and
    // emits nothing.
    const int top = std::max(0, int(row1) - 1);
    const int bottom = std::min(int(row2) - 1, rowCount() - 1);
    if (bottom < top) return;
    emit dataChanged(index(top, col1), index(bottom, col2), {Qt::DisplayRole, Qt::EditRole});
}

}  // namespace entry
