/*
 * Shows one spin box per entry of budget::kLimitFields, each filled from the limits member that
 * the entry's pointer-to-member selects. The boxes are kept in that same order in boxes_, and
 * Limits() writes each box's value back through the same pointer, so box i and field i always
 * belong together.
 */
#include "shell/budget_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/budget.h"
#include "ui/look.h"

BudgetDialog::BudgetDialog(const BudgetLimits& limits, QWidget* parent) : QDialog(parent) {
    setObjectName("BudgetDialog");
    setWindowTitle(ui::Q("予算の設定"));
    setFont(ui::JapaneseFont(9));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const budget::LimitField& f : budget::kLimitFields) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(f.key));
        box->setAccessibleName(ui::Q(f.label));
        box->setRange(0, budget::kMaxLimit);
        box->setSingleStep(budget::kStep);
        box->setPrefix(ui::Q("¥"));
        // The range starts at 0, so a value of 0 is the minimum and shows as this text rather than
        // as a figure.
        box->setSpecialValueText(ui::Q("なし"));
        box->setGroupSeparatorShown(true);
        box->setAlignment(Qt::AlignRight);
        // f.field is a pointer to a BudgetLimits member, so the box starts at the player's current
        // limit for that field.
        box->setValue(limits.*f.field);
        form->addRow(ui::Q(f.label), box);
        boxes_.push_back(box);
    }

    auto* note = new QLabel(ui::Q("「なし」（0）の予算は見ません。1か月の負けは、その月の収支のマイナスです。"), this);
    note->setObjectName("BudgetNote");
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ui::Q("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("BudgetOK");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(ui::Q("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("BudgetCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // The dialog takes exactly the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

BudgetLimits BudgetDialog::Limits() const {
    BudgetLimits l;
    // Index i of boxes_ matches index i of kLimitFields because the constructor pushed the boxes
    // in that order. Each value already lies in 0..kMaxLimit because the spin box range keeps it
    // there.
    for (size_t i = 0; i < boxes_.size(); ++i) l.*budget::kLimitFields[i].field = boxes_[i]->value();
    return l;
}
