// The statistics window.
#pragma once

#include <QDialog>

#include "core/records.h"
#include "ui/services.h"

class Toukei : public QDialog {
    Q_OBJECT
public:
    Toukei(AppObjects& app, ui::Services& services, QWidget* parent = nullptr);
    ~Toukei() override;

private:
    AppObjects& app_;
    ui::Services& services_;
};
