#include "storage/recovery.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "storage/file_io.h"
#include "storage/save.h"
#include "storage/user_file.h"

namespace storage {
namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
        return pw->pw_dir;
    }
    return std::string();
}

// mkdir -p; the folders made are the player's own.
bool MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder's part of a copy's name. Copies written by earlier versions
// must still be found, so this stays FNV-1a, whatever the file stamp uses.
uint64_t FolderKey(std::string_view folder) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : folder) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string RecoveryFolder() {
    // A relative value is not valid and is ignored, as the XDG rules say.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return std::string();
        base = home + "/.local/state";
    }
    return base + "/Ledgo/recovery";
}

std::string RecoveryFileFor(const std::string& workingFolder, const std::string& player) {
    const std::string folder = RecoveryFolder();
    if (folder.empty() || player.empty()) return std::string();
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(FolderKey(workingFolder)));
    return folder + "/" + player + "." + digits + ".lgd";
}

std::string RecoveryFileFor(const std::string& player) {
    // getcwd gives the folder with every link resolved: two ways to the same
    // folder find the same copy.
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) return std::string();
    const std::string folder = cwd;
    std::free(cwd);
    return RecoveryFileFor(folder, player);
}

bool WriteRecoveryCopy(const AppObjects& app, const std::string& path) {
    if (path.empty()) return false;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !MakeFolders(path.substr(0, slash))) return false;
    std::string bytes;
    if (!LedgerBytes(app, bytes)) return false;
    FileAttributes privateFile;
    privateFile.mode = 0600;
    return WriteFileAtomically(path, bytes, RealDisk(), &privateFile);
}

void RemoveRecoveryCopy(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

bool RecoveryDiffers(const std::string& path, const AppObjects& loaded, std::string& when) {
    when.clear();
    if (path.empty()) return false;
    std::string copy;
    FileStamp stamp;
    if (!ReadFileBytes(path, copy, stamp)) return false;
    // The copy is written by LedgerBytes; the same bytes from what was loaded
    // mean the copy holds nothing the ledger file lacks.
    std::string mine;
    if (LedgerBytes(loaded, mine) && mine == copy) return false;
    const time_t seconds = time_t(stamp.modifiedNs / 1000000000);
    tm local{};
    char text[32] = "";
    if (::localtime_r(&seconds, &local) != nullptr) std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local);
    when = text;
    return true;
}

}  // namespace storage
