// "予算の設定": the player's limits on 投資 for a day, a week and a month and
// on the month's loss, one spin box each in yen (0 = none).
#pragma once

#include <QDialog>
#include <vector>

#include "core/records.h"

class QSpinBox;

class BudgetDialog : public QDialog {
    Q_OBJECT
public:
    explicit BudgetDialog(const BudgetLimits& limits, QWidget* parent = nullptr);

    // The limits as the boxes hold them.
    BudgetLimits Limits() const;

private:
    std::vector<QSpinBox*> boxes_;  // in the order of budget::kLimitFields
};
