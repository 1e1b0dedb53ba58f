// The version window: the program's name and version and an OK button.
#pragma once

#include <QDialog>

class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget* parent = nullptr);
};
