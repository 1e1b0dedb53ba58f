// A table whose model ends in a total row that stays in view while the other
// rows scroll: a one-row view of the same model and selection lies over the
// foot of the table, exactly where the total row would be when scrolled to
// the end, or over the total itself when every row fits. The total stays a
// row of the table, so the keyboard, selection, copying and screen readers
// reach it as before; the foot only shows it.
#pragma once

#include <QTableView>

class TotalRowTable : public QTableView {
    Q_OBJECT
public:
    explicit TotalRowTable(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selection) override;
    // Keeps the row in sight above the foot (the total itself lies under it).
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The view that shows the total; hidden when the model has no rows.
    QTableView* Foot() const { return foot_; }

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Puts the foot over the total row's place and gives it the table's
    // column widths, row height and horizontal position.
    void PlaceFoot();

    QTableView* foot_;
};
