// The statistics window: conditions and summary, the drawing surface with its
// screens, and the listing of the selected plays. The figures live in
// stats::ToukeiState and the screens in stats/screens.h; this class builds the
// widgets and forwards their events.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <functional>

#include "core/records.h"
#include "stats/screens.h"
#include "stats/spinner.h"
#include "stats/toukei_state.h"
#include "ui/services.h"
#include "ui/widgets.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;

namespace stats {
class ListingModel;
}
namespace ui {
class GridColumns;
class QtDrawingSurface;
}  // namespace ui

class Toukei : public QDialog {
    Q_OBJECT
public:
    Toukei(AppObjects& app, ui::Services& services, QWidget* parent = nullptr);
    ~Toukei() override;

    // Handlers, named after their control and event.
    void SAll_Click();
    void SJouken_Click();
    void JAll_Click();
    void JYear_Click();
    void JMonth_Click();
    void J10_Click();
    // button: 1 left, 2 right, 4 middle.
    void JSYear_MouseDown(int button);
    void JSMonth_MouseDown(int button);
    // The boxes' keys, wheel and typed digits (stats/spinner.h).
    void Spin_Key(stats::SpinBox box, stats::SpinKey key);
    void Spin_Wheel(stats::SpinBox box, int steps);
    void Spin_Type(stats::SpinBox box, char digit);
    void Spin_TypingEnded();
    void SHyouji_Click();
    void SeisekiLabel_Click();
    void GamenTimer_Timer();
    void SGraph_Click();
    void SGStore_Click();
    void SGWStore_Click();
    void SGMachine_Click();
    void SGWMachine_Click();
    void SGDay_Click();
    void SAdvice_Click();
    void ECopy_Click();
    void FCSV_Click();
    void SCsvExport_Click();
    void HGrid_MouseUp(int button, const QPoint& globalPos);
    void TEnd_Click();
    void FEnd_Click();
    // Opens 詳細分析 with the conditions the controls show now.
    void BJouken_Click();

    // Runs a window opened from here until it closes; QDialog::exec() unless
    // a test drives the window itself.
    ModalRunner runModal = ExecModal;
    // Opens 詳細分析 on these conditions over this window. The shell gives it:
    // the analysis window sits above this one, so it is never included here.
    std::function<void(const stats::Conditions&, QWidget& parent)> openAnalysis;

    // Steps of opening and refreshing.
    void LoadMasterLists();
    void FillFilterCombos();
    stats::Conditions ReadConditions() const;
    void ShowSummary();
    void EnableConditions(bool on);
    void SetupGrid();
    void FillListing();

    const stats::ToukeiState& State() const { return state_; }
    ui::QtDrawingSurface& Surface() { return *HGamen; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class ToukeiPacer;
    void BuildWidgets();
    void BuildMenus();
    void ApplyEnables(const stats::ConditionEnables& e);
    void ShowSpinners();
    // Runs a screen as the only one: any screen still pausing stops at its
    // next pause, and so does this one when another takes over or the window
    // closes. Nothing of the window is touched once it has stopped.
    void RunScreen(const std::function<void(stats::ScreenPacer&)>& draw);
    void StopScreens() { ++generation_; }

    AppObjects& app_;
    ui::Services& services_;
    stats::ToukeiState state_;
    int32_t spinYear_ = 0;
    int32_t spinMonth_ = 1;
    stats::SpinTyping spinTyping_;
    uint64_t generation_ = 0;
    bool closing_ = false;

    QMenuBar* menuBar_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* TEnd = nullptr;
    QRadioButton* SAll = nullptr;
    QRadioButton* SJouken = nullptr;
    QGroupBox* Jouken = nullptr;
    QRadioButton* JAll = nullptr;
    QRadioButton* JYear = nullptr;
    QRadioButton* JMonth = nullptr;
    QRadioButton* J10 = nullptr;
    QLabel* JSYear = nullptr;
    QLabel* JSYearLabel = nullptr;
    QLabel* JSMonth = nullptr;
    QLabel* JSMonthLabel = nullptr;
    QLabel* Label25 = nullptr;
    QComboBox* JStore = nullptr;
    QLabel* Label26 = nullptr;
    QComboBox* JMachine = nullptr;
    QPushButton* SHyouji = nullptr;
    QLabel* HKikan = nullptr;
    QLabel* SeisekiLabel = nullptr;
    QLabel* HSeiseki = nullptr;
    QLabel* HKachikin = nullptr;
    QLabel* HToushi = nullptr;
    QLabel* HToushiAve = nullptr;
    QLabel* HKaishuu = nullptr;
    QLabel* HKaishuuAve = nullptr;
    QPushButton* SGraph = nullptr;
    QPushButton* SGStore = nullptr;
    QPushButton* SGWStore = nullptr;
    QPushButton* SGMachine = nullptr;
    QPushButton* SGWMachine = nullptr;
    QPushButton* SGDay = nullptr;
    QPushButton* SAdvice = nullptr;
    ui::QtDrawingSurface* HGamen = nullptr;
    QLabel* Neichan = nullptr;
    QTableView* HGrid = nullptr;
    stats::ListingModel* listingModel_ = nullptr;
    ui::GridColumns* columns_ = nullptr;
    QTimer* GamenTimer = nullptr;
    QMenu* MFile = nullptr;
    QMenu* Henshuu = nullptr;
    QMenu* MBunseki = nullptr;
    QAction* BJouken = nullptr;
    QAction* FCSV = nullptr;
    QAction* SCsvExport = nullptr;
    QAction* FEnd = nullptr;
    QAction* ECopy = nullptr;
};
