/*
 * The home folder, with a trailing "/", is the folder offered in the question. The import asks the
 * player to confirm, then asks for a folder, and makes sure the folder ends in "/". It checks that
 * both old files exist and reads up to five user names. For each name that can be used and is
 * still free, it writes one new user file from the old plays. The import stops completely on
 * unreadable plays or on a file it cannot create.
 */
#include "shell/import_ver2.h"

#include <QDir>
#include <array>
#include <vector>

#include "shell/users.h"
#include "storage/import_v2.h"
#include "ui/utilities.h"

std::string DefaultImportFolder() {
    std::string home = QDir::homePath().toStdString();
    // For example, "/home/a" becomes "/home/a/". An empty home path becomes "/".
    if (home.empty() || home.back() != '/') home += '/';
    return home;
}

void ImportVer2Data(ui::Dialogs& dialogs, storage::Disk& disk, const std::string& defaultFolder) {
    if (dialogs.MsgBox("LedgoVer2のデータをインポートしますか？", ui::Buttons::OKCancel, ui::Icon::Question, "確認") !=
        ui::Answer::OK) {
        return;
    }
    std::string folder;
    // Cancelling, or answering with an empty folder, ends the import without a message.
    if (!dialogs.InputBox("ファイル形式を変換します。\n\rLedgoVer2をインストールしたフォルダを指定して下さい。",
                          "フォルダの指定", defaultFolder, folder) ||
        folder.empty()) {
        return;
    }
    // A folder written the old way ends with "\"; here the separator is "/".
    if (folder.back() == '\\') {
        // Only the last character is swapped, so "C:\old\" becomes "C:\old/".
        folder.back() = '/';
    } else if (folder.back() != '/') {
        folder += '/';
    }
    const std::string namePath = folder + "Name.Dat";
    const std::string dataPath = folder + "Data.Dat";
    if (!FileExists(namePath)) {
        dialogs.MsgBox("Name.Dat ファイルが見つかりませんでした。");
        return;
    }
    if (!FileExists(dataPath)) {
        dialogs.MsgBox("Data.Dat ファイルが見つかりませんでした。");
        return;
    }
    std::array<std::string, 5> names;
    if (!storage::ReadOldNames(namePath, names)) {
        dialogs.MsgBox("Name.Dat ファイルを読み込めませんでした。インポートを中止します。");
        return;
    }
    std::vector<storage::OldPlay> plays;
    // A failed read is reported only when the first usable name needs the plays. If every name is
    // empty or skipped, the import still ends with the closing message.
    const bool playsRead = storage::ReadOldPlays(dataPath, plays);

    // k counts users from 1. It picks the name at index k-1 and is passed to ImportedUserText as
    // the user's number in the old data.
    for (int k = 1; k <= 5; ++k) {
        const std::string& name = names[size_t(k - 1)];
        if (name.empty()) continue;
        if (!UserNameProblem(name).empty()) {
            dialogs.MsgBox(name + "はユーザ名として使えない文字を含んでいるのでインポート出来ません。");
            continue;
        }
        const std::string fileName = UserFileName(name);
        // A folder of that name blocks the name as much as a file does.
        if (FileExists(fileName) || disk.Exists(fileName)) {
            dialogs.MsgBox(name + "は既に存在しているのでインポート出来ません。");
            continue;
        }
        // This is reached only by the first name that passed both checks, so nothing has been
        // written yet when the import stops here.
        if (!playsRead) {
            dialogs.MsgBox("Data.Dat ファイルが壊れているため、" + name +
                           "のデータをインポート出来ませんでした。\r\nインポートを中止します。");
            return;
        }
        if (!storage::CreateUserFile(fileName, storage::ImportedUserText(plays, k), disk)) {
            dialogs.MsgBox(
                name + "のファイルを作成できなかったため、インポート出来ませんでした。\r\nインポートを中止します。");
            return;
        }
    }
    dialogs.MsgBox("インポートが終了しました。");
}
