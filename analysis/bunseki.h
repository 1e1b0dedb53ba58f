// The 詳細分析 window: conditions applied at once, the overview and records,
// and one tab per table. The figures live in analysis::Analysis; this class
// builds the widgets and shows them.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "analysis/analysis_tables.h"
#include "core/records.h"
#include "ui/services.h"

class BCalendar;
class BChart;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace analysis {
class GroupTableModel;
}

class Bunseki : public QDialog {
    Q_OBJECT
public:
    // Opens on the whole period with every store and machine.
    Bunseki(const AppObjects& app, ui::Services& services, QWidget* parent = nullptr);
    // Opens on the given conditions (the statistics window's, for one).
    Bunseki(const AppObjects& app, ui::Services& services, const analysis::Conditions& start,
            QWidget* parent = nullptr);
    ~Bunseki() override;

    const analysis::Analysis& Logic() const { return logic_; }
    // The conditions the controls show.
    analysis::Conditions ReadConditions() const;
    // Shows the conditions in the controls and recomputes.
    void SetConditions(const analysis::Conditions& c);
    // Recomputes from the controls and updates every tab; then Refreshed().
    void Refresh();

    // Adds a page after the tables. Pages that follow the conditions connect
    // to Refreshed() and read Logic().
    int AddTab(QWidget* page, const QString& title);
    // Shows the 月別 tab with that month's row selected; false when the
    // selection has no play in that month.
    bool SelectMonth(int year, int month);

    // A table as texts: headings, then the rows as shown, the total last;
    // money and counts as plain numbers. CurrentTable() is that of the
    // current tab, with no headings when that tab holds no table.
    analysis::PlainTable TableOf(analysis::TableKind kind) const;
    analysis::PlainTable CurrentTable() const;

    BChart* ChartTab() const { return BChartTab; }
    BCalendar* CalendarTab() const { return BCalendarTab; }

signals:
    // Every change of the figures: opening, each condition change.
    void Refreshed();

private:
    // Handlers.
    void Conditions_Change();
    void BCopy_Click();
    // The current tab's table out to a CSV file.
    void BCsvExport_Click();
    void BClose_Click();
    // A day with plays double-clicked in the calendar: its month in 月別.
    void BCalendar_DblClick(int year, int month, int day);

    void BuildWidgets();
    // The one place where the tabs of BTabs are made, in their order.
    void BuildTabs();
    void FillCombos();
    void ShowConditions(const analysis::Conditions& c);
    void FitColumns(analysis::TableKind kind);
    // Puts the figures of the last computation into a table's model; tables
    // not on screen wait until their tab is chosen.
    void ShowTable(analysis::TableKind kind);
    void BTabs_Change(int index);
    // The table on tab `index`; none for the chart, the calendar and added pages.
    std::optional<analysis::TableKind> TableOn(int index) const;
    void KeepPeriodInOrder(bool fromChanged);
    // The chart and the calendar follow the conditions like the tables.
    void ShowChartAndCalendar();

    const AppObjects& app_;
    ui::Services& services_;
    analysis::Analysis logic_;

    QSpinBox* BFromYear = nullptr;
    QSpinBox* BFromMonth = nullptr;
    QSpinBox* BToYear = nullptr;
    QSpinBox* BToMonth = nullptr;
    QComboBox* BStore = nullptr;
    QComboBox* BMachine = nullptr;
    QLabel* BSummary = nullptr;
    QLabel* BRecords = nullptr;
    QTabWidget* BTabs = nullptr;
    QPushButton* BCsvExportButton = nullptr;
    QPushButton* BClose = nullptr;
    QAction* BCopy = nullptr;
    QAction* BCsvExport = nullptr;
    QMenu* BPopup = nullptr;
    BChart* BChartTab = nullptr;
    BCalendar* BCalendarTab = nullptr;
    std::array<QTableView*, analysis::kTableCount> views_{};
    std::array<analysis::GroupTableModel*, analysis::kTableCount> models_{};
    std::array<bool, analysis::kTableCount> stale_{};
    bool building_ = true;
};
