// The twin editors of the store list (MiseAdd) and the machine list (DaiAdd).
// The window only shows the working list (master/entry_list.h) and forwards
// each event to the handler of the same name.
#pragma once

#include <QDialog>
#include <optional>

#include "core/records.h"
#include "master/entry_list.h"
#include "master/machine_figures.h"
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
    // The machine editor's スペック boxes: building them, showing a スペック, reading
    // them (nothing, after a message, when a box cannot be read) and the
    // borders the boxes give.
    void BuildSpecBoxes();
    void ShowSpec(const MachineSpec* machineSpec);
    master::SpecTexts SpecBoxTexts() const;
    std::optional<MachineSpec> ReadSpecBoxes(int16_t id);
    void ShowBorder();

    Kind kind_;
    AppObjects& app_;
    ui::Services& services_;
    master::EntryList list_;
    MachineSpecData specs_;  // the working specs, stored with the list on OK
    bool filling_ = false;

    QListWidget* SList = nullptr;
    QLineEdit* DId = nullptr;
    QLineEdit* DName = nullptr;
    QPushButton* DAdd = nullptr;
    QPushButton* DDel = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
    QLineEdit* DOdds = nullptr;   // 大当り確率's denominator (machine editor only)
    QLineEdit* DBalls = nullptr;  // 平均出玉
    QLineEdit* DRate = nullptr;   // 機械割
    QLabel* DBorder = nullptr;    // the borders at each kind's prices
};
