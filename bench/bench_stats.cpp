// Statistics at the file format's limit: 32,767 plays over 999 stores and 999
// machines. Targets: a refresh up to the summary within 15 ms, the listing
// within one frame (16 ms), one prediction within 10 microseconds, and the window
// open with all of it in well under a quarter of a second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>

#include "bench/ledger_fixture.h"
#include "stats/fit.h"
#include "stats/toukei.h"
#include "stats/toukei_state.h"
#include "ui/qt_services.h"

namespace {

using bench_fixture::SilentDialogs;

void BM_StatsRefresh(benchmark::State& state) {
    AppObjects app = bench_fixture::BigLedger();
    SilentDialogs dialogs;
    stats::ToukeiState st;
    st.LoadMasterLists(app);
    for (auto _ : state) {
        st.Refresh(app, stats::Conditions{}, dialogs);
        benchmark::DoNotOptimize(st.Summary);
    }
    state.counters["plays"] = double(st.Selected.size());
}
BENCHMARK(BM_StatsRefresh)->Unit(benchmark::kMillisecond);

void BM_StatsListing(benchmark::State& state) {
    AppObjects app = bench_fixture::BigLedger();
    SilentDialogs dialogs;
    stats::ToukeiState st;
    st.LoadMasterLists(app);
    st.Refresh(app, stats::Conditions{}, dialogs);
    for (auto _ : state) {
        st.FillListing(app);
        // The rows a view shows are made as it paints them: a screenful.
        for (int32_t r = 0; r < std::min(st.Listing.RowCount(), 40); ++r) benchmark::DoNotOptimize(st.Listing.Row(r));
    }
    state.counters["rows"] = double(st.Listing.RowCount());
}
BENCHMARK(BM_StatsListing)->Unit(benchmark::kMillisecond);

void BM_FitAndPredict(benchmark::State& state) {
    std::vector<int64_t> cum(32768);
    uint32_t seed = 99;
    for (size_t i = 1; i < cum.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        cum[i] = cum[i - 1] + int64_t(seed >> 16) % 60000 - 30000;
    }
    for (auto _ : state) benchmark::DoNotOptimize(stats::PredictNextAmount(cum));
}
BENCHMARK(BM_FitAndPredict)->Unit(benchmark::kMicrosecond);

// Opening the real window offscreen: the widgets, the first refresh, the
// listing model and the first paint.
void BM_StatsWindowOpen(benchmark::State& state) {
    bench_fixture::EnsureApplication();
    AppObjects app = bench_fixture::BigLedger();
    SilentDialogs dialogs;
    bench_fixture::SilentSound sound;
    ui::QtSettingsStore settings;
    bench_fixture::TextClipboard clipboard;
    ui::QtClock clock;
    bench_fixture::FixedFileDialogs files;
    ui::Services services{dialogs, sound, settings, clipboard, clock, files};
    for (auto _ : state) {
        Toukei w(app, services);
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.State().Summary);
    }
}
BENCHMARK(BM_StatsWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
