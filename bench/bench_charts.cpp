// The analysis window's chart and calendar at the file format's limit (32,767
// plays over 1990..2017). Targets: switching to either tab and stepping the
// calendar a month within one frame (16 ms) once the tab has been built; the
// first build after a change of the conditions is measured on its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>

#include "analysis/bunseki.h"
#include "analysis/calendar_data.h"
#include "analysis/calendar_tab.h"
#include "analysis/chart_tab.h"
#include "analysis/month_chart_data.h"
#include "bench/ledger_fixture.h"
#include "ui/qt_services.h"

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
    const analysis::Analysis names(app);
    analysis::CalendarData data(names);
    for (auto _ : state) {
        data.SetSelection(app.Plays.Records(), app.Settings.WakeKin);
        benchmark::DoNotOptimize(data.OpeningMonth(kToday));
    }
}
BENCHMARK(BM_CalendarFigures)->Unit(benchmark::kMillisecond);

// The analysis window itself on the big ledger, painted offscreen. Its pages
// are found by what they are, not by their places, which change as tables
// are added: a table (組み合わせ), the chart and the calendar. The benchmarks
// take 6 for the chart and 7 for the calendar, their places when they were
// first measured, so their names compare across revisions.
struct Window {
    Window() {
        tabs = window.findChild<QTabWidget*>("BTabs");
        table = tabs->indexOf(window.findChild<QWidget*>("BTableCombo"));
        chart = tabs->indexOf(window.ChartTab());
        calendar = tabs->indexOf(window.CalendarTab());
        window.resize(1000, 700);
        window.show();
        Show(table);
    }
    int Page(int64_t arg) const { return arg == 6 ? chart : calendar; }
    // New conditions: the same period again, so every tab is built anew.
    void Select() { window.SetConditions(window.ReadConditions()); }
    // Pending layout and the frame itself.
    void Paint() {
        QApplication::processEvents();
        window.repaint();
    }
    void Show(int index) {
        tabs->setCurrentIndex(index);
        Paint();
    }
    bool started = (bench_fixture::EnsureApplication(), true);  // before any widget
    AppObjects app = BigLedger();
    bench_fixture::WindowServices fx;
    Bunseki window{app, fx.services};
    QTabWidget* tabs = nullptr;
    int table = 0, chart = 0, calendar = 0;
};

// New conditions (every table and figure computed again), then the tab is
// shown: the first build. The window's own recomputation is part of it.
void BM_FirstBuild(benchmark::State& state) {
    Window t;
    const int tab = t.Page(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        t.Show(t.table);
        state.ResumeTiming();
        t.Select();
        t.Show(tab);
    }
    state.SetLabel(tab == t.chart ? "chart" : "calendar");
}
BENCHMARK(BM_FirstBuild)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

// The chart alone built again while on screen (figures, series, axes, frame).
void BM_ChartRebuild(benchmark::State& state) {
    Window t;
    t.Show(t.chart);
    const analysis::Analysis& logic = t.window.Logic();
    for (auto _ : state) {
        t.window.ChartTab()->SetSelection(logic.Selected(), logic.WakeKin(), kFirst, kLast);
        t.Paint();
    }
}
BENCHMARK(BM_ChartRebuild)->Unit(benchmark::kMillisecond);

// Switching to an already built tab.
void BM_SwitchTab(benchmark::State& state) {
    Window t;
    const int tab = t.Page(state.range(0));
    t.Select();
    t.Show(tab);
    for (auto _ : state) {
        state.PauseTiming();
        t.Show(t.table);
        state.ResumeTiming();
        t.Show(tab);
    }
    state.SetLabel(tab == t.chart ? "chart" : "calendar");
}
BENCHMARK(BM_SwitchTab)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

// One step of the calendar, back and forth across the ledger's months.
void BM_CalendarStep(benchmark::State& state) {
    Window t;
    t.Select();
    t.Show(t.calendar);
    int direction = -1;
    int steps = 0;
    for (auto _ : state) {
        if (direction < 0) {
            t.window.CalendarTab()->BPrevMonth_Click();
        } else {
            t.window.CalendarTab()->BNextMonth_Click();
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
