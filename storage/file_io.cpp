/*
 * Reads whole files into a string with a stamp of what was read, and appends bytes, checking every
 * system call. ReadInto serves all three read entry points: it opens without blocking, names what
 * a non-ordinary file is instead of reading it, reads to end of file whatever the size said, and
 * fills the stamp only on success. The hash is computed only when a caller asks for a stamp, and
 * every call closes its own descriptor before returning.
 */
#include "storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <new>

namespace storage {

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // An interrupted write wrote nothing, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // A zero-byte write with bytes still left would loop forever, so it counts as failure.
        if (n == 0) return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

uint64_t ContentHash(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

namespace {

// What a file that is not an ordinary one is.
ReadProblem ProblemOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return ReadProblem::kFolder;
    if (S_ISFIFO(st.st_mode)) return ReadProblem::kFifo;
    if (S_ISSOCK(st.st_mode)) return ReadProblem::kSocket;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return ReadProblem::kDevice;
    return ReadProblem::kOther;
}

// The bytes and the stamp, its hash only when `hashed`.
ReadProblem ReadInto(const std::string& path, std::string& bytes, FileStamp& stamp, bool hashed) {
    // Reset first, so any failed read leaves empty bytes and a stamp whose exists is false.
    bytes.clear();
    stamp = FileStamp();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
            case ENOENT:
            case ENOTDIR:
                return ReadProblem::kMissing;
            case ELOOP:
                return ReadProblem::kLinkLoop;
            case EACCES:
            case EPERM: {
                // A FIFO or a device may refuse the open too; say what it is.
                struct stat st {};
                // Breaking out falls through to the stat below, which names the kind of file.
                if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) break;
                return ReadProblem::kNoPermission;
            }
            case ENXIO:
                return ReadProblem::kDevice;
            default:
                break;
        }
        struct stat st {};
        // When stat fails too, the cause stays unknown: kOther.
        return ::stat(path.c_str(), &st) == 0 ? ProblemOf(st) : ReadProblem::kOther;
    }
    struct stat st {};
    // If fstat fails, st stays zeroed and ProblemOf gives kOther.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ProblemOf(st);
    }
    size_t used = 0;
    bool ok = true;
    try {
        // The size is a hint: the file may change while it is read.
        bytes.resize(size_t(st.st_size) + 1);
        for (;;) {
            // From 101 bytes the buffer grows to 4298.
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
    } catch (const std::bad_alloc&) {
        ::close(fd);
        bytes.clear();
        bytes.shrink_to_fit();
        return ReadProblem::kOutOfMemory;
    }
    // A failed close counts as a failed read.
    if (::close(fd) != 0) ok = false;
    // Trims the spare room to the bytes read, or to nothing on failure.
    bytes.resize(ok ? used : 0);
    if (!ok) return ReadProblem::kOther;
    stamp.exists = true;
    stamp.size = used;
    if (hashed) stamp.hash = ContentHash(bytes);
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    // Seconds and nanoseconds as one count: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return ReadProblem::kNone;
}

}  // namespace

ReadProblem ReadOrdinaryFile(const std::string& path, std::string& bytes, FileStamp& stamp) {
    return ReadInto(path, bytes, stamp, true);
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    FileStamp unused;
    return ReadInto(path, bytes, unused, false) == ReadProblem::kNone;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, FileStamp& stamp) {
    return ReadInto(path, bytes, stamp, true) == ReadProblem::kNone;
}

bool AppendFileBytes(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes);
    // The descriptor is closed even after a failed write; both steps must succeed.
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

}  // namespace storage
