// The twin editors of the store list (MiseAdd) and the machine list (DaiAdd).
#pragma once

#include <QDialog>

#include "core/records.h"
#include "ui/services.h"

class EntryEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Store, Machine };  // MiseAdd, DaiAdd
    EntryEditor(Kind kind, AppObjects& app, ui::Services& services, QWidget* parent = nullptr);
    ~EntryEditor() override;

private:
    Kind kind_;
    AppObjects& app_;
    ui::Services& services_;
};
