// The analysis window's chart and calendar at the file format's limit (32,767
// plays over 1990..2017). Targets: switching to either tab and stepping the
// calendar a month within one frame (16 ms) once the tab has been built; the
// first build after a change of the conditions is measured on its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>

#include "analysis/calendar_data.h"
#include "analysis/calendar_tab.h"
#include "analysis/chart_tab.h"
#include "analysis/month_chart_data.h"
#include "bench/ledger_fixture.h"

namespace {

using analysis::YearMonth;
using bench_fixture::BigLedger;

constexpr YearMonth kFirst{1990, 1};
constexpr YearMonth kLast{2017, 4};  // the fixture's last play
constexpr YearMonth kToday{2026, 12};

// The figures alone: one bar per year of the whole ledger.
void BM_ChartFigures(benchmark::State& state) {
    const AppObjects& app = BigLedger();
    for (auto _ : state) {
        auto chart = analysis::BuildMonthChart(app.Plays.Records(), app.Settings.WakeKin, kFirst, kLast);
        benchmark::DoNotOptimize(chart.bars.data());
    }
}
BENCHMARK(BM_ChartFigures)->Unit(benchmark::kMillisecond);

// Grouping the plays by month for the calendar, done at each change of conditions.
void BM_CalendarFigures(benchmark::State& state) {
    const AppObjects& app = BigLedger();
    analysis::CalendarData data;
    data.SetMasters(app.StoreList, app.MachineList);
    for (auto _ : state) {
        data.SetSelection(app.Plays.Records(), app.Settings.WakeKin);
        benchmark::DoNotOptimize(data.OpeningMonth(kToday));
    }
}
BENCHMARK(BM_CalendarFigures)->Unit(benchmark::kMillisecond);

// A window like the analysis window's tab bar: an empty page standing for
// the tables, then the chart and the calendar, painted offscreen.
struct Tabs {
    Tabs() {
        const AppObjects& app = BigLedger();
        chart = new BChart;
        calendar = new BCalendar(app.StoreList, app.MachineList, app.Calendar);
        tabs.addTab(new QWidget, QString::fromUtf8("組み合わせ"));
        tabs.addTab(chart, QString::fromUtf8("グラフ"));
        tabs.addTab(calendar, QString::fromUtf8("カレンダー"));
        tabs.resize(1000, 640);
        tabs.show();
        Paint();
    }
    void Select() {
        const AppObjects& app = BigLedger();
        chart->SetSelection(app.Plays.Records(), app.Settings.WakeKin, kFirst, kLast);
        calendar->SetSelection(app.Plays.Records(), app.Settings.WakeKin, kToday);
    }
    // Pending layout and the frame itself.
    void Paint() {
        QApplication::processEvents();
        tabs.repaint();
    }
    void Show(int index) {
        tabs.setCurrentIndex(index);
        Paint();
    }
    bool started = (bench_fixture::EnsureApplication(), true);  // before any widget
    QTabWidget tabs;
    BChart* chart = nullptr;
    BCalendar* calendar = nullptr;
};

// New conditions, then the tab is shown: the figures and the first build.
void BM_FirstBuild(benchmark::State& state) {
    Tabs t;
    const int tab = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        t.Show(0);
        state.ResumeTiming();
        t.Select();
        t.Show(tab);
    }
    state.SetLabel(tab == 1 ? "chart" : "calendar");
}
BENCHMARK(BM_FirstBuild)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Switching to an already built tab.
void BM_SwitchTab(benchmark::State& state) {
    Tabs t;
    const int tab = int(state.range(0));
    t.Select();
    t.Show(tab);
    for (auto _ : state) {
        state.PauseTiming();
        t.Show(0);
        state.ResumeTiming();
        t.Show(tab);
    }
    state.SetLabel(tab == 1 ? "chart" : "calendar");
}
BENCHMARK(BM_SwitchTab)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One step of the calendar, back and forth across the ledger's months.
void BM_CalendarStep(benchmark::State& state) {
    Tabs t;
    t.Select();
    t.Show(2);
    int direction = -1;
    int steps = 0;
    for (auto _ : state) {
        if (direction < 0) {
            t.calendar->BPrevMonth_Click();
        } else {
            t.calendar->BNextMonth_Click();
        }
        t.Paint();
        if (++steps == 24) {
            steps = 0;
            direction = -direction;
        }
    }
}
BENCHMARK(BM_CalendarStep)->Unit(benchmark::kMillisecond);

}  // namespace
