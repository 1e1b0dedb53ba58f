// The listing grid's model: a table over the listing texts, read in place.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "stats/listing.h"

namespace stats {

class ListingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListingModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows `rows`, which must stay alive and unchanged until the next call.
    void SetRows(const ListingRows* rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const ListingRows* rows_ = nullptr;
};

}  // namespace stats
