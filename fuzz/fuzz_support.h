// Small helpers shared by the fuzz harnesses: a failed property aborts with a
// message (libFuzzer then saves the input as a crash, the seed run fails), a
// private scratch folder for the readers that take file names, and a reader
// of the first bytes of an input as parameters.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "\nproperty failed: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

// Checked in every build, also with NDEBUG.
#define FUZZ_REQUIRE(cond)                                    \
    do {                                                      \
        if (!(cond)) ::fuzz::Fail(#cond, __FILE__, __LINE__); \
    } while (0)

// One folder per process, removed at exit. /dev/shm when it is there: the
// harnesses write and read files on every run and a disk would be the bottleneck.
class ScratchFolder {
public:
    static const std::string& Path() {
        static ScratchFolder folder;
        return folder.path_;
    }
    static std::string File(const std::string& name) { return Path() + "/" + name; }

private:
    ScratchFolder() {
        std::error_code ec;
        std::string base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) {
            base = std::filesystem::temp_directory_path(ec).string();
        }
        std::string pattern = base + "/ledgo-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path_;
};

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    FUZZ_REQUIRE(out.good());
}

inline void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

// Takes parameters from the front of an input; what is left is the payload.
// Reading past the end gives zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t Word() {
        const uint16_t lo = Byte();
        return uint16_t(lo | uint16_t(Byte()) << 8);
    }
    std::string_view Rest() const {
        const size_t from = pos_ < size_ ? pos_ : size_;
        return std::string_view(reinterpret_cast<const char*>(data_) + from, size_ - from);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzz
