#include "storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>

namespace storage {

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

uint64_t ContentHash(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

namespace {

// The bytes and the stamp, its hash only when `hashed`.
bool ReadInto(const std::string& path, std::string& bytes, FileStamp& stamp, bool hashed) {
    bytes.clear();
    stamp = FileStamp();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is a hint: the file may change while it is read.
    bytes.resize(size_t(st.st_size) + 1);
    size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2 + 4096);
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        used += size_t(n);
    }
    if (::close(fd) != 0) ok = false;
    bytes.resize(ok ? used : 0);
    if (ok) {
        stamp.exists = true;
        stamp.size = used;
        if (hashed) stamp.hash = ContentHash(bytes);
        stamp.device = uint64_t(st.st_dev);
        stamp.inode = uint64_t(st.st_ino);
        stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    }
    return ok;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    FileStamp unused;
    return ReadInto(path, bytes, unused, false);
}

bool ReadFileBytes(const std::string& path, std::string& bytes, FileStamp& stamp) {
    return ReadInto(path, bytes, stamp, true);
}

bool AppendFileBytes(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

}  // namespace storage
