/*
 * Exports a table to CSV. The save dialog is asked for a path, ledger and backup names are
 * refused, the text is built only after a path is chosen, and the file is written atomically. Each
 * failure is reported to the player in a message box. Both ExportCsv overloads end in the
 * function-taking one and return false on cancel, refusal or failure.
 */
#include "ui/csv_export.h"

#include <cstdio>
#include <filesystem>
#include <new>

namespace ui {
namespace {

// Only the characters of s are lowered, so suffix must be lowercase: "A.LGD" matches ".lgd".
bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

std::string SuggestedCsvName(const std::string& player, Clock& clock) {
    int y = 0, m = 0, d = 0;
    clock.Today(y, m, d);
    char date[16];
    // Month 3 and day 9 print as "0309". An empty player gives "Ledgo_" followed by eight digits
    // and ".csv".
    std::snprintf(date, sizeof date, "%04d%02d%02d", y, m, d);
    return (player.empty() ? std::string("Ledgo") : player) + "_" + date + ".csv";
}

bool ExportCsv(Services& services, const std::string& player, const storage::CsvRow& headings,
               const std::vector<storage::CsvRow>& rows, storage::Disk& disk) {
    return ExportCsv(services, player, [&] { return storage::CsvText(headings, rows); }, disk);
}

bool ExportCsv(Services& services, const std::string& player, const std::function<std::string()>& makeText,
               storage::Disk& disk) {
    std::error_code ec;
    // If the working folder can't be read, ec takes the error and the dialog is given an empty
    // folder.
    const std::string folder = std::filesystem::current_path(ec).string();
    const std::string path =
        services.files.SaveFileName(kCsvExportCaption, folder, SuggestedCsvName(player, services.clock), kCsvFilter,
                                    "csv");
    // An empty path means the user cancelled, and no message is shown.
    if (path.empty()) return false;
    // A player's ledger or its backup is never replaced by a table.
    if (EndsWithNoCase(path, ".lgd") || EndsWithNoCase(path, ".bak")) {
        services.dialogs.MsgBox("「" + path + "」はユーザーデータのファイルのため、書き出せません。\n別の名前を付けて下さい。",
                                Buttons::OK, Icon::Exclamation);
        return false;
    }
    bool written = false;
    // makeText runs inside the try, so running out of memory while the text is being built is
    // reported instead of escaping.
    try {
        written = storage::WriteFileAtomically(path, makeText(), disk);
    } catch (const std::bad_alloc&) {
        services.dialogs.MsgBox("「" + path + "」に書き出せませんでした。\n" + storage::kOutOfMemory, Buttons::OK,
                                Icon::Exclamation);
        return false;
    }
    if (!written) {
        services.dialogs.MsgBox("「" + path +
                                    "」に書き出せませんでした。\nフォルダへの書き込みの権限とディスクの空き容量を確認して"
                                    "下さい。",
                                Buttons::OK, Icon::Exclamation);
        return false;
    }
    return true;
}

}  // namespace ui
