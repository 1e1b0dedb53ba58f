// Helpers of the storage tests: a temporary folder, whole-file reads and
// writes, fixture paths, and readable records in failure messages.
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
