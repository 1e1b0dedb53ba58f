// Helpers of the storage tests: a temporary folder, whole-file reads and
// writes, fixture paths, readable records in failure messages, and the
// load check's agreement with the check over the whole write-back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../core/record_printers.h"
#include "core/records.h"
#include "storage/load_check.h"
#include "storage/user_file.h"
#include "support/fakes.h"

using fakes::TempFolder;

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // A new file rather than a truncated one: ext4 flushes a truncated file on close.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string Fixture(const std::string& relative) { return std::string(LEDGO_FIXTURES) + "/" + relative; }

// `text` with the first `from` in it replaced by `to`; a failure when it has none.
inline std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string t = text;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
}

// `text` with lone LF line ends, as an editor may save it.
inline std::string WithLfLineEnds(const std::string& text) {
    std::string t;
    for (const char c : text) {
        if (c != '\r') t += c;
    }
    return t;
}

// Loads the file `bytes` and expects damage as `damaged` says, found where
// the check over the whole write-back finds it: the load passes over what
// it finds exactly as the writers write it, and must never pass over more.
inline void ExpectDamageAsTheWholeWriteBackFinds(const std::string& bytes, bool damaged) {
    TempFolder dir;
    WriteBytes(dir / "u.lgd", bytes);
    AppObjects loaded;
    const storage::LoadReport report = storage::LoadLedger(loaded, dir / "u.lgd");
    std::string written;
    ASSERT_TRUE(storage::LedgerBytes(loaded, written));
    const storage::Damage whole = storage::FindDamage(bytes, true, written);
    EXPECT_EQ(report.damage.found(), damaged) << report.damage.line << ": " << report.damage.seen;
    if (whole.found()) {
        EXPECT_EQ(report.damage.kind, whole.kind);
        EXPECT_EQ(report.damage.line, whole.line);
    } else {
        EXPECT_EQ(report.damage.line, 0);  // at most a stop with no line to name
    }
}
