// The kinds editor (種別データ追加): the store and machine editors' way of
// working, with each kind's prices and unit beside its name. The window
// shows the working list (master/kind_list.h) and forwards each event to the
// handler of the same name. Beyond the design's windows, it lays itself out.
#pragma once

#include <QDialog>

#include "core/records.h"
#include "master/kind_list.h"
#include "ui/services.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class KindEditor : public QDialog {
    Q_OBJECT
public:
    KindEditor(AppObjects& app, ui::Services& services, QWidget* parent = nullptr);
    ~KindEditor() override;

protected:
    // Esc does nothing; Enter presses the focused button, else 追加, as in the other editors.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildWindow();
    void EditorForm_Load();
    void SList_Click();
    void DAdd_Click();
    void DUsual_Click();
    void DDel_Click();
    void OK_Click();
    void Cancel_Click();
    void ShowList(int scrollTo = -1);

    AppObjects& app_;
    master::KindList list_;
    bool filling_ = false;

    QListWidget* SList = nullptr;
    QLineEdit* DId = nullptr;
    QLineEdit* DName = nullptr;
    QLineEdit* DLendPrice = nullptr;
    QComboBox* DUnit = nullptr;
    QLineEdit* DExchangePrice = nullptr;
    QPushButton* DAdd = nullptr;
    QPushButton* DUsual = nullptr;
    QPushButton* DDel = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
};
