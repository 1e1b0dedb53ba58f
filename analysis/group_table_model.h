// One 詳細分析 table as a Qt model: the group rows in the chosen order, then
// the total row, which no sort moves. Texts are made for the rows a view asks
// for; the table itself stays plain numbers.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "analysis/analysis_tables.h"

namespace analysis {

class GroupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GroupTableModel(TableKind kind, QObject* parent = nullptr);

    // Shows `table`, which must stay alive and unchanged until the next call,
    // in the current sort order.
    void SetTable(const GroupTable* table);
    // The shown order of the group rows (indexes into the table's rows).
    const std::vector<int32_t>& Order() const { return order_; }
    int SortColumn() const { return sort_.column; }
    bool SortDescending() const { return sort_.descending; }
    // The model row of a group row, -1 when it is not shown.
    int RowOf(int32_t groupRow) const;
    // The row shown at a model row; the total after the last group.
    const GroupRow* RowAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    const GroupTable* table_ = nullptr;
    SortKey sort_;
    std::vector<int32_t> order_;
};

}  // namespace analysis
