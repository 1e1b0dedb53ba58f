#include "entry/nyuuryoku.h"

Nyuuryoku::Nyuuryoku(AppObjects& app, ui::Services& services, QWidget* parent)
    : QDialog(parent), app_(app), services_(services) {
    setObjectName("Nyuuryoku");
}

Nyuuryoku::~Nyuuryoku() = default;
