// The twin editors of the store list (MiseAdd) and the machine list (DaiAdd).
// The window only shows the working list (master/entry_list.h) and forwards
// each event to the handler of the same name.
#pragma once

#include <QDialog>

#include "core/records.h"
#include "master/entry_list.h"
#include "ui/services.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class EntryEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Store, Machine };  // MiseAdd, DaiAdd
    EntryEditor(Kind kind, AppObjects& app, ui::Services& services, QWidget* parent = nullptr);
    ~EntryEditor() override;

    Kind kind() const { return kind_; }

protected:
    // Esc does nothing; Enter presses the focused button, else 追加.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildWindow();
    void EditorForm_Load();
    void SList_Click();
    void DAdd_Click();
    void DDel_Click();
    void OK_Click();
    void Cancel_Click();

    // Shows the working list again; no line is selected afterwards.
    void ShowList(int scrollTo = -1);
    SMData& EditedList();

    Kind kind_;
    AppObjects& app_;
    ui::Services& services_;
    master::EntryList list_;
    bool filling_ = false;

    QListWidget* SList = nullptr;
    QLineEdit* DId = nullptr;
    QLineEdit* DName = nullptr;
    QPushButton* DAdd = nullptr;
    QPushButton* DDel = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
};
