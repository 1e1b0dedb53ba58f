// The main window: who the player is, the overall record, the menus and the
// picture buttons that open every other window; saving and leaving.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <string>

#include "core/records.h"
#include "core/selection.h"
#include "storage/file_io.h"
#include "storage/ledger_lock.h"
#include "storage/save.h"
#include "ui/services.h"
#include "ui/widgets.h"

class QAction;
class QActionGroup;
class QDialog;
class QLabel;
class QMenu;
class ClickLabel;
class PictureButton;

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    MainForm(AppObjects& app, ui::Services& services, storage::Disk& disk = storage::RealDisk(),
             QWidget* parent = nullptr);
    ~MainForm() override;

    // Runs a window opened from here until it closes. The default is
    // QDialog::exec(); tests put a function there that drives the window
    // without a nested event loop.
    ModalRunner runModal = ExecModal;
    // Ends the program. The default closes this window (which ends the event
    // loop in main) without asking again.
    std::function<void()> endProgram;

    // Activation: the first time it loads the start-up user or asks for one;
    // every time it takes the sound option from its menu item and shows the
    // record and the save state. Runs when the window is first shown and after
    // every window opened from here has closed.
    void Form_Activate();
    bool Initialized() const { return initialized_; }

    // User name, record line and total balance from Settings, and the budget
    // line.
    void RefreshSummary();
    // The line at the window's foot with this month's figures against the
    // monthly budget limits; there only while one is set. Also runs every
    // minute, so that it turns to the new month with the clock.
    void RefreshBudgetLine();
    // Removes the check mark from the seven draw-amount items.
    void WakeKinClear();
    // Loads "<name>.lgd" and shows the user's options in the menus. False,
    // with nothing changed, when another copy of the program has that player
    // open or the file cannot be loaded at all (not an ordinary file, not
    // readable), which the player is told. Says what a damaged or foreign
    // file lost or how it was read, and offers the changes a crashed run left
    // unsaved.
    bool LoadUser(const std::string& name);
    // Saves modified data with a backup. True when nothing is left unsaved;
    // false when the save failed, could not be made (no user selected) or the
    // player kept a file something else had changed, in which case the data
    // stays marked as modified.
    bool SaveUserData();
    // The exit command: asks about modified data, then ends the program.
    void ConfirmExit();
    // The user change command: asks about modified data, then opens PSelect.
    void ChangeUser();
    // The import of the previous version's users.
    void ImportVer2Data();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Handlers, named after their controls.
    void MInput_Click();
    void MLInput_Click();
    void RInput_Click();
    void MDisp_Click();
    void MLDisp_Click();
    void RDisp_Click();
    void RBunseki_Click();
    void MMiseAdd_Click();
    void MLMiseAdd_Click();
    void RMiseAdd_Click();
    void MDaiAdd_Click();
    void MLDaiAdd_Click();
    void RDaiAdd_Click();
    void RShubetsuAdd_Click();
    void MSave_Click();
    void MLSave_Click();
    void MEnd_Click();
    void MLEnd_Click();
    void TitleName_DblClick();
    void CSound_Click();
    void WakeKin_Click(int index);
    void CBudget_Click();
    void HAbout_Click();
    void Seiseki_MouseUp(Qt::MouseButton button, QPoint globalPos);

    enum class Window { Nyuuryoku, Toukei, Bunseki, MiseAdd, DaiAdd, ShubetsuAdd };

    void BuildControls();
    void BuildMenus();
    void BuildBudgetLine();
    void ShowSaveState();
    void Open(Window which);
    // 詳細分析 on the statistics window's conditions, over that window.
    void OpenAnalysis(const stats::Conditions& conditions, QWidget& over);
    void OpenPSelect();
    void EndProgram();
    void PlaySound(int kind);
    // Recovery copy of the loaded player's modified data; see storage/recovery.h.
    void WriteRecoveryCopy();
    // The same for a ledger other than the loaded one (the entry window's rows).
    void WriteRecoveryCopy(const AppObjects& ledger);
    void RemoveRecoveryCopy();

    AppObjects& app_;
    ui::Services& services_;
    storage::Disk& disk_;
    bool initialized_ = false;
    bool ending_ = false;
    bool activationQueued_ = false;
    bool starting_ = false;
    storage::LedgerLock lock_;       // the loaded player's ledger, while it is loaded
    storage::FileStamp loadedFile_;  // the ledger file as loaded or last saved
    bool recoveryWarned_ = false;    // told once per run that no recovery copy can be written
    // The file as it was when it was loaded damaged or foreign, and the name
    // it is kept under before the next save writes over it; "" when none.
    std::string original_;
    std::string originalName_;

    QLabel* titleName_ = nullptr;
    QLabel* seiseki_ = nullptr;
    QLabel* hKingaku_ = nullptr;
    QLabel* mlSave_ = nullptr;
    PictureButton* mSave_ = nullptr;
    QAction* fSave_ = nullptr;
    QAction* cSound_ = nullptr;
    QMenu* cWakeKin_ = nullptr;
    QActionGroup* wakeKinGroup_ = nullptr;  // the seven draw amounts, in menu order
    QAction* cBudget_ = nullptr;
    QLabel* budgetLine_ = nullptr;
};
