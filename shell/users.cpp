#include "shell/users.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "storage/user_file.h"

namespace {

// Room for ".lgd", the save's temporary suffix and the backup name within the
// usual 255-byte limit of a file name.
constexpr size_t kMaxNameBytes = 200;

bool IsBlank(const std::string& s) {
    // ASCII blanks and the ideographic space U+3000 (E3 80 80).
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (s.compare(i, 3, "\xE3\x80\x80") == 0) {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string UserNameProblem(const std::string& name) {
    if (IsBlank(name)) return "ユーザ名を入力して下さい。";
    // The rule of every text typed into the program: what the data file's
    // code page cannot hold is refused, and a look-alike counts as the
    // character it is stored as ("¥" is the backslash there).
    const std::optional<std::string> stored = storage::StorableText(name);
    for (const char c : stored ? *stored : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == '*' || c == '?' || c == '"' || c == '.') {
            return "ユーザ名に使えない文字が含まれています。\r\n"
                   "/ \\ * ? \" . と制御文字はユーザ名に使えません。";
        }
    }
    if (!stored) return "ユーザ名に使えない文字「" + storage::UnstorableCharacter(name) + "」が含まれています。";
    if (stored->size() > kMaxNameBytes) return "ユーザ名が長すぎます。";
    return std::string();
}

std::string DelKakuchou(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

std::vector<std::string> ListUserNames() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".lgd") != 0) continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        files.push_back(file);
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> names;
    for (const std::string& file : files) {
        std::string name = DelKakuchou(file);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}
