// CSV files at the file format's limit (32,767 plays): the entry grid out to
// a file, and a file in as far as the preview (read, decode, split, the
// columns and rows, the new names and the preview's texts).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/ledger_fixture.h"
#include "entry/csv_preview_text.h"
#include "entry/entry_grid.h"
#include "storage/cp932.h"
#include "storage/csv.h"
#include "storage/file_io.h"
#include "support/fakes.h"

namespace {

using Bench = bench_fixture::QuietServices;

using Folder = fakes::TempFolder;

// The big ledger as the entry grid exports it, in UTF-8 and in CP932.
const std::string& ExportedText() {
    static const std::string text = [] {
        Bench b;
        AppObjects app = bench_fixture::BigLedger();
        entry::EntryGrid grid(app, b.services);
        grid.Form_Load();
        return grid.CsvFileText();
    }();
    return text;
}

void BM_CsvExport(benchmark::State& state) {
    Bench b;
    Folder folder;
    AppObjects app = bench_fixture::BigLedger();
    entry::EntryGrid grid(app, b.services);
    grid.Form_Load();
    b.files.path = folder / "export.csv";
    for (auto _ : state) grid.FCsvExport_Click();
    if (!b.dialogs.shown.empty() || std::filesystem::file_size(b.files.path) != ExportedText().size()) {
        state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

// The text alone, without the disk.
void BM_CsvExportText(benchmark::State& state) {
    Bench b;
    AppObjects app = bench_fixture::BigLedger();
    entry::EntryGrid grid(app, b.services);
    grid.Form_Load();
    for (auto _ : state) benchmark::DoNotOptimize(grid.CsvFileText().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ExportedText().size()));
}
BENCHMARK(BM_CsvExportText)->Unit(benchmark::kMillisecond);

// Into an empty ledger, so every store and machine is a new name.
void ImportToPreview(benchmark::State& state, const std::string& bytes) {
    Bench b;
    Folder folder;
    const std::string path = folder / "import.csv";
    if (!storage::AppendFileBytes(path, bytes)) state.SkipWithError("cannot write");
    AppObjects empty;
    entry::EntryGrid grid(empty, b.services);
    grid.Form_Load();
    size_t plays = 0;
    size_t notes = 0;
    for (auto _ : state) {
        std::string read;
        storage::ReadFileBytes(path, read);
        const storage::CsvImport im = grid.ReadCsv(read);
        const entry::CsvPreviewTexts texts = entry::PreviewTexts(im, path);
        benchmark::DoNotOptimize(texts.summary.data());
        plays = im.plays.size();
        notes = im.noteCount;
        if (!im.ok()) state.SkipWithError(im.ErrorText().c_str());
    }
    // Plays without any amount are left out (noted), as the grid's OK leaves them out.
    if (plays + notes != size_t(bench_fixture::kPlays)) state.SkipWithError("not every play read");
}

void BM_CsvImport(benchmark::State& state) { ImportToPreview(state, ExportedText()); }
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond);

void BM_CsvImportCp932(benchmark::State& state) {
    std::string bytes;
    storage::Utf8ToCp932Lossy(ExportedText().substr(3), bytes);
    ImportToPreview(state, bytes);
}
BENCHMARK(BM_CsvImportCp932)->Unit(benchmark::kMillisecond);

// After the preview's OK: the rows into the grid and the names into the lists.
void BM_CsvImportAppend(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        state.PauseTiming();
        AppObjects empty;
        entry::EntryGrid grid(empty, b.services);
        grid.Form_Load();
        const storage::CsvImport im = grid.ReadCsv(ExportedText());
        state.ResumeTiming();
        grid.AppendImported(im);
        benchmark::DoNotOptimize(grid.LastRow());
    }
}
BENCHMARK(BM_CsvImportAppend)->Unit(benchmark::kMillisecond);

}  // namespace
