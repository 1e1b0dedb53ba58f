// 詳細分析 at the file format's limit: 32,767 plays over 999 stores and 999
// machines (nearly every store and machine pair its own group). Targets:
// every table and the overview within 10 ms, the window's first frame within
// 150 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "analysis/analysis_tables.h"
#include "analysis/bunseki.h"
#include "bench/ledger_fixture.h"
#include "ui/qt_services.h"

namespace {

void BM_AnalysisTables(benchmark::State& state) {
    const AppObjects& app = bench_fixture::BigLedger();
    analysis::Analysis logic(app);
    const analysis::Conditions all = analysis::WholePeriod(app.Plays, 2024, 1);
    for (auto _ : state) {
        logic.Compute(all);
        benchmark::DoNotOptimize(logic.Overview());
        // Tables are built when asked for: ask for every one.
        for (analysis::TableKind kind : analysis::kTableKinds) benchmark::DoNotOptimize(logic.Table(kind).rows.data());
    }
    state.counters["plays"] = double(logic.Selected().size());
    state.counters["pairs"] = double(logic.Table(analysis::TableKind::Combo).rows.size());
}
BENCHMARK(BM_AnalysisTables)->Unit(benchmark::kMillisecond);

// The shown order of the largest table, as a heading click makes it.
void BM_AnalysisSortPairs(benchmark::State& state) {
    const AppObjects& app = bench_fixture::BigLedger();
    analysis::Analysis logic(app);
    logic.Compute(analysis::WholePeriod(app.Plays, 2024, 1));
    const analysis::GroupTable& pairs = logic.Table(analysis::TableKind::Combo);
    for (auto _ : state) benchmark::DoNotOptimize(analysis::SortedOrder(pairs, analysis::kPayoutRate, true));
}
BENCHMARK(BM_AnalysisSortPairs)->Unit(benchmark::kMillisecond);

// The real window offscreen: widgets, every table, the models and the first paint.
void BM_AnalysisWindowOpen(benchmark::State& state) {
    bench_fixture::EnsureApplication();
    AppObjects app = bench_fixture::BigLedger();
    bench_fixture::WindowServices fx;
    for (auto _ : state) {
        Bunseki w(app, fx.services);
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.Logic().Overview());
    }
}
BENCHMARK(BM_AnalysisWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

// One condition change on the open window: recompute and show.
void BM_AnalysisConditionChange(benchmark::State& state) {
    bench_fixture::EnsureApplication();
    AppObjects app = bench_fixture::BigLedger();
    bench_fixture::WindowServices fx;
    Bunseki w(app, fx.services);
    w.show();
    QApplication::processEvents();
    analysis::Conditions c = w.ReadConditions();
    int step = 0;
    for (auto _ : state) {
        c.machineItem = (step++ % 2) * 5;  // one machine, then all again
        w.SetConditions(c);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_AnalysisConditionChange)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
