// The data entry window: the grid of plays, the input box above it, the edit
// menu and the buttons. The behaviour lives in entry::EntryGrid; this window
// builds the widgets, forwards each event to the grid's handler of the same
// name and shows the grid's state.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "core/records.h"
#include "entry/entry_grid.h"
#include "ui/services.h"
#include "ui/widgets.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace ui {
class GridColumns;
}
class QTimer;

namespace entry {
class EntryModel;
class EntryView;
}  // namespace entry

class Nyuuryoku : public QDialog, private entry::GridObserver {
    Q_OBJECT
public:
    Nyuuryoku(AppObjects& app, ui::Services& services, QWidget* parent = nullptr);
    ~Nyuuryoku() override;

    entry::EntryGrid& Grid() { return *grid_; }
    QTimer* RecoveryTimer() const { return recoveryTimer_; }

    // Runs the store and machine editors opened from here (see ModalRunner).
    ModalRunner runModal = ExecModal;
    // Keeps a recovery copy of the ledger with the plays as the grid holds
    // them; called a few seconds after the player changed something, so a
    // crash while typing loses seconds, not the session.
    std::function<void(const AppObjects&)> writeRecovery;
    static constexpr int kRecoveryDelayMs = 3000;

    // Handlers of the buttons and menu items.
    void ISave_Click();
    void ICancel_Click();
    void ISort_Click();
    void MMiseAdd_Click();
    void MDaiAdd_Click();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus();
    void Form_Load();
    void OpenEditor(bool stores);
    void Edited();
    void WriteRecoveryCopy();
    void ApplyColumnWidths(const std::array<int, entry::kColumnCount>& twips);
    // Runs a grid handler, then brings the table's cursor in line with the grid.
    template <class F>
    void Run(F&& f);
    void OnViewSelectionChanged();
    void SyncViewSelection();
    void UpdateInputBox();
    void OnITextEdited(const QString& text);

    // entry::GridObserver
    void SelectionSet() override;
    void InputBoxChanged() override;
    void FocusInputBox(entry::InputBox box) override;

    AppObjects& app_;
    ui::Services& services_;
    std::unique_ptr<entry::EntryGrid> grid_;
    entry::EntryModel* model_ = nullptr;

    QMenuBar* menuBar_ = nullptr;
    QMenu* henshuu_ = nullptr;
    QWidget* client_ = nullptr;
    entry::EntryView* view_ = nullptr;
    ui::GridColumns* columns_ = nullptr;
    QLineEdit* itext_ = nullptr;
    QComboBox* icombo_ = nullptr;
    QLabel* setsumei_ = nullptr;

    bool busy_ = false;     // a grid handler is running
    bool syncing_ = false;  // the window itself is moving the table's cursor
    uint64_t comboGeneration_ = ~uint64_t(0);
    QTimer* recoveryTimer_ = nullptr;
};
