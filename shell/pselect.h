// The player selection window: lists the users of the working folder and
// creates, deletes and chooses them; also switches the automatic start.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "core/records.h"
#include "ui/services.h"

class QCheckBox;
class QListWidget;

class PSelect : public QDialog {
    Q_OBJECT
public:
    // `loadUser` loads a user whose file exists (the main window's LoadUser);
    // false when it did not (the player is open in another copy, and the
    // window stays for another choice).
    PSelect(AppObjects& app, ui::Services& services, std::function<bool(const std::string&)> loadUser,
            QWidget* parent = nullptr);

    // Rebuilds the list from the folder; nothing is selected afterwards.
    void ListDisp();
    // Stores the start-up choice, loads the selected user and closes.
    void SelectUser();

private:
    void PSelect_Load();
    void MakeFile(const std::string& fileName);
    void PNew_Click();
    void PDel_Click();

    AppObjects& app_;
    ui::Services& services_;
    std::function<bool(const std::string&)> loadUser_;
    QListWidget* pList_ = nullptr;
    QCheckBox* kidouCheck_ = nullptr;
};
