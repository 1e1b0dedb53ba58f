#include "stats/toukei.h"

Toukei::Toukei(AppObjects& app, ui::Services& services, QWidget* parent)
    : QDialog(parent), app_(app), services_(services) {
    setObjectName("Toukei");
}

Toukei::~Toukei() = default;
