/*
 * Holds the user-name rules, the listing of users in the working folder and the texts of the
 * messages about loading and saving ledgers. UserNameProblem checks a name in stages (blank,
 * forbidden characters, storability, length) and returns the first message that applies.
 * ListUserNames turns the ".lgd" files of the folder into sorted shown names through DelKakuchou.
 * The message builders only compose strings from storage's reports; LoadReportMessage chooses its
 * paragraphs from the encoding flags and the damage, and DamageWords names the damage kind.
 */
#include "shell/users.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/play_time.h"
#include "storage/user_file.h"

namespace {

// Room for ".lgd", the save's temporary suffix and the backup name within the
// usual 255-byte limit of a file name.
constexpr size_t kMaxNameBytes = 200;

// True for the empty string as well, so an empty name counts as blank. Example: "\xE3\x80\x80 "
// moves i to 3, then to 4, and returns true.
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
    // Forbidden characters are checked before storability, so a name with both a "/" and an
    // unstorable character gets the forbidden-character message.
    for (const char c : stored ? *stored : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // "." is refused because DelKakuchou cuts at the first dot: a user "a.b" would be listed
        // as "a".
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == '*' || c == '?' || c == '"' || c == '.') {
            return "ユーザ名に使えない文字が含まれています。\r\n"
                   "/ \\ * ? \" . と制御文字はユーザ名に使えません。";
        }
    }
    if (!stored) return "ユーザ名に使えない文字「" + storage::UnstorableCharacter(name) + "」が含まれています。";
    // The limit counts bytes of the stored form, not characters.
    if (stored->size() > kMaxNameBytes) return "ユーザ名が長すぎます。";
    return std::string();
}

// With no dot find gives npos and the whole name is returned; "a.b.lgd" gives "a" and ".lgd" gives
// "", which ListUserNames drops.
std::string DelKakuchou(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

std::vector<std::string> ListUserNames() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // An error opening or stepping through the folder ends the loop; the names gathered so far are
    // still returned, none if the folder could not be opened.
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // The suffix must be exactly ".lgd" in this case; "A.LGD" is not a user.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".lgd") != 0) continue;
        std::error_code typeEc;
        // A file whose type cannot be read is skipped, the same as a folder.
        if (!it->is_regular_file(typeEc)) continue;
        files.push_back(file);
    }
    // Sorted by the bytes of the whole file name, before the suffix is cut.
    std::sort(files.begin(), files.end());
    std::vector<std::string> names;
    for (const std::string& file : files) {
        std::string name = DelKakuchou(file);
        // Duplicates stay: "a.lgd" and "a.x.lgd" are both shown as "a".
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

namespace {

std::string DamageWords(const storage::Damage& d, int32_t plays) {
    switch (d.kind) {
        case storage::DamageKind::kQuoteOpen:
            return "引用符（\"）が閉じられていません。";
        case storage::DamageKind::kQuotedHeader:
            return "見出し（<Data> など）が引用符で囲まれています。";
        case storage::DamageKind::kNotNumbers: {
            // The play row's number fields, in the file's order.
            static constexpr const char* kFields[] = {"年", "月", "日", "投資", "回収", "店ID", "台ID"};
            // d.field counts from 1; any value outside the seven fields gets the generic sentence.
            if (d.field < 1 || d.field > int32_t(std::size(kFields))) return "数値の欄に数値でないものがあります。";
            std::string m = std::string("「") + kFields[d.field - 1] + "」の欄の「" + d.fieldText +
                            "」が数値として読めません。";
            // Full-width digits look like the others in a proportional face.
            const std::optional<std::string> half = HalfWidthFigures(d.fieldText);
            // The full-width hint is added only when HalfWidthFigures changed the text into
            // nothing but ASCII digits: "１２３" gets it, "12a" does not.
            if (half && *half != d.fieldText && !half->empty() &&
                half->find_first_not_of("0123456789") == std::string::npos) {
                m += "全角の数字が使われています。";
            }
            return m;
        }
        case storage::DamageKind::kFewerPlays:
            return "成績の行が " + std::to_string(d.dataLines) + " 行あるのに、読み込めた成績は " +
                   std::to_string(plays) + " 件です。";
        case storage::DamageKind::kUnexpected:
        case storage::DamageKind::kNone:
            break;
    }
    return "Ledgo が書く形と違います。";
}

}  // namespace

std::string LoadReportMessage(const std::string& name, const storage::LoadReport& report, const std::string& kept) {
    const std::string file = UserFileName(name);
    std::string m;
    // The UTF-8 note and the BOM note exclude each other; a UTF-8 file gets only the first.
    if (report.utf8) {
        m += "「" + file +
             "」は UTF-8 で書かれていました（他のプログラムで保存し直されたようです）。UTF-8 として読み込みました。"
             "保存すると Ledgo の形式（Shift_JIS）で書き直します。\r\n";
    } else if (report.byteOrderMark) {
        m += "「" + file + "」の先頭にあった UTF-8 の印（BOM）を除いて読み込みました。\r\n";
    }
    const storage::Damage& d = report.damage;
    if (d.found()) {
        // With a line number the message names the line and quotes what was seen there; without
        // one it only says part of the file could not be read.
        if (d.line > 0) {
            m += "「" + file + "」は " + std::to_string(d.line) + " 行目から正しく読み込めませんでした。" +
                 DamageWords(d, report.plays) + "\r\n" + std::to_string(d.line) + " 行目: " + d.seen + "\r\n";
        } else {
            m += "「" + file + "」には読み込めない部分があります。\r\n";
        }
        m += "読み込めた成績は " + std::to_string(report.plays) +
             " 件です。このまま保存すると、読み込めなかった部分はファイルから消えます。\r\n";
    }
    // Appended to every report, even when neither the encoding nor damage added anything.
    m += "元のファイルは、次に保存する前に「" + kept + "」として残します。その後の保存では、このファイルは変わりません。";
    return m;
}

std::string RefusedFileMessage(const std::string& name, storage::ReadProblem problem) {
    const std::string file = "「" + UserFileName(name) + "」";
    using storage::ReadProblem;
    // kNone, kMissing and kOther fall through to the generic sentence after the switch.
    switch (problem) {
        case ReadProblem::kFolder:
            return file + "は通常のファイルではありません（フォルダです）。";
        case ReadProblem::kFifo:
            return file + "は通常のファイルではありません（名前付きパイプです）。";
        case ReadProblem::kDevice:
            return file + "は通常のファイルではありません（デバイスです）。";
        case ReadProblem::kSocket:
            return file + "は通常のファイルではありません（ソケットです）。";
        case ReadProblem::kLinkLoop:
            return file + "は通常のファイルではありません（リンクが循環しています）。";
        case ReadProblem::kNoPermission:
            return file + "は読み取りの権限がありません。";
        case ReadProblem::kOutOfMemory:
            return file + "を読み込めませんでした。" + storage::kOutOfMemory;
        case ReadProblem::kNone:
        case ReadProblem::kMissing:
        case ReadProblem::kOther:
            break;
    }
    return file + "を読み込めませんでした。";
}

std::string KeepOriginalFailedMessage(const std::string& kept) {
    return std::string(storage::kPlaysWriteFailed) + "。\r\n読み込んだときの元のファイルを「" + kept +
           "」として残せなかったため、保存を中止しました。フォルダへの書き込みの権限とディスクの空き容量を確認して下さい。";
}

std::string LockUnavailableMessage(const std::string& name, const std::string& lockPath) {
    return "「" + name + "」のデータのロック（" + lockPath +
           "）を取れませんでした。\r\n"
           "このまま使えますが、同じデータを別の Ledgo のウィンドウで開かないで下さい。"
           "保存の前には、読み込んだ後にファイルが変えられていないかを確かめます。";
}
