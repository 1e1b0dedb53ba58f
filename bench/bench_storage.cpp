// The user data file at the format's limit (bench/ledger_fixture.h): loading
// and saving against the plain file transfer of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/ledger_fixture.h"
#include "storage/file_io.h"
#include "storage/recovery.h"
#include "storage/save.h"
#include "storage/user_file.h"

namespace {

// Written once per run into a fresh temporary folder, removed at exit.
struct BigLedgerFile {
    std::filesystem::path folder;
    std::string path;
    std::string bytes;
    AppObjects app;

    explicit BigLedgerFile(bool details = false) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ledgo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        path = (folder / "big.lgd").string();
        bench_fixture::FillBigLedger(app);
        if (details) bench_fixture::AddDetailsToEveryPlay(app);
        if (!storage::SaveLedger(app, path, (folder / "big.Bak").string()).ok) std::abort();
        if (!storage::ReadFileBytes(path, bytes)) std::abort();
    }
    ~BigLedgerFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string In(const char* name) const { return (folder / name).string(); }
};

const BigLedgerFile& Big() {
    static const BigLedgerFile file;
    return file;
}

// Every play with its times and kind: the two added sections at their largest.
const BigLedgerFile& BigWithDetails() {
    static const BigLedgerFile file(true);
    return file;
}

void ReadRaw(benchmark::State& state, const BigLedgerFile& big) {
    std::string bytes;
    for (auto _ : state) {
        if (!storage::ReadFileBytes(big.path, bytes)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
void BM_ReadRawFile(benchmark::State& state) { ReadRaw(state, Big()); }
BENCHMARK(BM_ReadRawFile)->Unit(benchmark::kMillisecond);
// The file with every play's details: what reading its bytes alone costs.
void BM_ReadRawFileWithDetails(benchmark::State& state) { ReadRaw(state, BigWithDetails()); }
BENCHMARK(BM_ReadRawFileWithDetails)->Unit(benchmark::kMillisecond);

// The stamp's hash of the bytes a load has read.
void BM_HashFile(benchmark::State& state) {
    const BigLedgerFile& big = Big();
    for (auto _ : state) benchmark::DoNotOptimize(storage::ContentHash(big.bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
BENCHMARK(BM_HashFile)->Unit(benchmark::kMillisecond);

// Reading, decoding and filling fresh objects; making and dropping the
// objects themselves is not part of a load and is left out of the time.
void TimeLoad(benchmark::State& state, const BigLedgerFile& big) {
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<AppObjects>();
        state.ResumeTiming();
        storage::LoadUser(*app, big.path);
        state.PauseTiming();
        if (app->Plays.ListCount() != bench_fixture::kPlays) state.SkipWithError("wrong number of plays");
        benchmark::DoNotOptimize(app->Settings.Kingaku);
        app.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
void BM_LoadUser(benchmark::State& state) { TimeLoad(state, Big()); }
BENCHMARK(BM_LoadUser)->Unit(benchmark::kMillisecond);
// Within 1.3 times BM_LoadUser: the details cost little beside the plays.
void BM_LoadUserWithDetails(benchmark::State& state) { TimeLoad(state, BigWithDetails()); }
BENCHMARK(BM_LoadUserWithDetails)->Unit(benchmark::kMillisecond);

// Open, write, flush to disk, close: the least a save has to do.
void BM_WriteRawFile(benchmark::State& state) {
    const BigLedgerFile& big = Big();
    const std::string target = big.In("raw.lgd");
    for (auto _ : state) {
        storage::RealDisk().Remove(target);
        if (!storage::RealDisk().WriteDurably(target, big.bytes)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
BENCHMARK(BM_WriteRawFile)->Unit(benchmark::kMillisecond);

// The whole save: backup copy, the four sections' text, encoding, temporary
// file flushed to disk, rename.
void BM_SaveUser(benchmark::State& state) {
    const BigLedgerFile& big = Big();
    const std::string target = big.In("save.lgd");
    const std::string backup = big.In("save.Bak");
    for (auto _ : state) {
        if (!storage::SaveLedger(big.app, target, backup).ok) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
BENCHMARK(BM_SaveUser)->Unit(benchmark::kMillisecond);

// The check before every save that the file is still the one read: the
// cheap path (inode, size and times unchanged) and the one that reads and
// hashes the file (only the times touched).
void BM_CompareWithDisk(benchmark::State& state) {
    const BigLedgerFile& big = Big();
    const bool touched = state.range(0) != 0;
    storage::FileStamp stamp;
    std::string bytes;
    if (!storage::ReadFileBytes(big.path, bytes, stamp)) state.SkipWithError("read failed");
    if (touched) stamp.modifiedNs -= 1;
    for (auto _ : state) {
        if (storage::CompareWithDisk(big.path, stamp) != storage::DiskChange::kSame) state.SkipWithError("changed");
    }
    state.SetLabel(touched ? "times touched: read and hashed" : "unchanged: stat only");
}
BENCHMARK(BM_CompareWithDisk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The recovery copy written after each OK in an editor: the whole ledger,
// flushed, through a temporary file.
void BM_WriteRecoveryCopy(benchmark::State& state) {
    const BigLedgerFile& big = Big();
    const std::string copy = big.In("recovery/big.0123456789abcdef.lgd");
    for (auto _ : state) {
        if (!storage::WriteRecoveryCopy(big.app, copy)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
BENCHMARK(BM_WriteRecoveryCopy)->Unit(benchmark::kMillisecond);

void BM_CalcStatus(benchmark::State& state) {
    const BigLedgerFile& big = Big();
    int32_t kachi = 0, make = 0, wake = 0;
    int64_t kingaku = 0;
    for (auto _ : state) {
        big.app.Plays.CalcStatus(big.app.Settings.WakeKin, kachi, make, wake, kingaku);
        benchmark::DoNotOptimize(kingaku);
    }
}
BENCHMARK(BM_CalcStatus)->Unit(benchmark::kMicrosecond);

}  // namespace
