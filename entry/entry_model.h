// The table model of the entry grid: reads the grid's cells, keeps no copy.
// Model row i is grid row i + 1; the grid's heading row is the table's header.
#pragma once

#include <QAbstractTableModel>

#include "entry/entry_grid.h"

namespace entry {

class EntryModel : public QAbstractTableModel, public GridObserver {
    Q_OBJECT
public:
    explicit EntryModel(EntryGrid& grid, QObject* parent = nullptr);
    ~EntryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // GridObserver
    void BeginReset() override;
    void EndReset() override;
    void BeginInsertRows(int32_t first, int32_t last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(int32_t first, int32_t last) override;
    void EndRemoveRows() override;
    void CellsChanged(int32_t row1, int col1, int32_t row2, int col2) override;

private:
    EntryGrid& grid_;
};

}  // namespace entry
