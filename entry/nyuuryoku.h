// The data entry window.
#pragma once

#include <QDialog>

#include "core/records.h"
#include "ui/services.h"

class Nyuuryoku : public QDialog {
    Q_OBJECT
public:
    Nyuuryoku(AppObjects& app, ui::Services& services, QWidget* parent = nullptr);
    ~Nyuuryoku() override;

private:
    AppObjects& app_;
    ui::Services& services_;
};
