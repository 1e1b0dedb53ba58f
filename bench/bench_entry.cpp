// The entry grid at the file format's limit (32,767 plays): opening, sorting,
// pasting and storing, and the real window to its first painted frame.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <random>

#include "bench/ledger_fixture.h"
#include "core/budget.h"
#include "entry/entry_grid.h"
#include "entry/entry_model.h"
#include "entry/nyuuryoku.h"
#include "ui/services.h"

namespace {

using bench_fixture::BigLedger;

using Bench = bench_fixture::QuietServices;

// The same plays in a fixed random order.
const std::vector<PlayRecord>& ShuffledPlays() {
    static const std::vector<PlayRecord> plays = [] {
        std::vector<PlayRecord> p = BigLedger().Plays.Records();
        std::shuffle(p.begin(), p.end(), std::mt19937(42));
        return p;
    }();
    return plays;
}

void BM_EntryOpen(benchmark::State& state) {
    Bench b;
    AppObjects app = BigLedger();
    for (auto _ : state) {
        entry::EntryGrid grid(app, b.services);
        entry::EntryModel model(grid);
        grid.Form_Load();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_EntryOpen)->Unit(benchmark::kMillisecond);

void BM_EntrySort(benchmark::State& state) {
    Bench b;
    AppObjects app = BigLedger();
    app.Plays.Replace(ShuffledPlays());
    entry::EntryGrid grid(app, b.services);
    for (auto _ : state) {
        state.PauseTiming();
        grid.Form_Load();
        state.ResumeTiming();
        grid.SortRows();
    }
    if (grid.Cell(1, 0) != "1990") state.SkipWithError("not sorted");
}
BENCHMARK(BM_EntrySort)->Unit(benchmark::kMillisecond);

void BM_EntryPaste(benchmark::State& state) {
    Bench b;
    AppObjects app = BigLedger();
    std::string block;
    {
        entry::EntryGrid source(app, b.services);
        source.Form_Load();
        block = source.BlockText(entry::CellRect{1, app.Plays.ListCount(), 0, entry::kColumnCount - 1});
    }
    app.Plays.DataClear();
    entry::EntryGrid grid(app, b.services);
    entry::EntryModel model(grid);
    for (auto _ : state) {
        state.PauseTiming();
        grid.Form_Load();
        b.clipboard.text = block;
        state.ResumeTiming();
        grid.EPaste_Click();
    }
    if (grid.LastRow() != 5 + 32767 - 1 || !b.dialogs.shown.empty()) state.SkipWithError("paste incomplete");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_EntryPaste)->Unit(benchmark::kMillisecond);

// OK on a grid in random order: the check, the sort and the new play table.
void BM_EntrySave(benchmark::State& state) {
    Bench b;
    AppObjects app = BigLedger();
    entry::EntryGrid grid(app, b.services);
    for (auto _ : state) {
        state.PauseTiming();
        app.Plays.Replace(ShuffledPlays());
        grid.Form_Load();
        state.ResumeTiming();
        if (!grid.SaveEntries()) state.SkipWithError("refused");
    }
    // Plays without any amount are not stored again.
    const auto& all = BigLedger().Plays.Records();
    const auto kept =
        std::count_if(all.begin(), all.end(), [](const PlayRecord& p) { return p.DToushi || p.DKaishuu; });
    if (app.Plays.ListCount() != kept) state.SkipWithError("plays lost");
}
BENCHMARK(BM_EntrySave)->Unit(benchmark::kMillisecond);

// What a budget adds to OK: every day, week and month of the ledger before
// and after, with all four limits set.
void BM_BudgetCrossings(benchmark::State& state) {
    const std::vector<PlayRecord>& before = BigLedger().Plays.Records();
    std::vector<PlayRecord> after = before;
    after.back().DToushi += 1000;
    const BudgetLimits limits{5000, 20000, 50000, 30000};
    for (auto _ : state) {
        benchmark::DoNotOptimize(budget::Crossings(before, after, limits, BigLedger().Calendar));
    }
}
BENCHMARK(BM_BudgetCrossings)->Unit(benchmark::kMillisecond);

// The real window on the offscreen platform, from construction to the
// grid's first painted frame.
void BM_EntryWindowFirstPaint(benchmark::State& state) {
    bench_fixture::EnsureApplication();
    Bench b;
    AppObjects app = BigLedger();
    struct PaintSpy : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted = true;
            return false;
        }
    };
    for (auto _ : state) {
        Nyuuryoku w(app, b.services);
        PaintSpy spy;
        w.findChild<QTableView*>("IGrid")->viewport()->installEventFilter(&spy);
        w.show();
        while (!spy.painted) QApplication::processEvents();
        state.PauseTiming();
        w.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EntryWindowFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
