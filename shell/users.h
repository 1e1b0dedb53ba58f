// Users are files: "<name>.lgd" in the working folder. The rules for names and
// the list of users live here, apart from the windows that show them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/user_file.h"

// The settings store entry that names the user to open at start-up.
inline constexpr const char* kStartApp = "Ledgo3";
inline constexpr const char* kStartSection = "Start";
inline constexpr const char* kStartKey = "UserName";

// The data file and the backup of a user.
inline std::string UserFileName(const std::string& name) { return name + ".lgd"; }
inline std::string BackupFileName(const std::string& name) { return name + ".Bak"; }

// Why `name` cannot be a user, as the message to show; "" when it can. A name
// must stay a bare file name in the working folder and be listed again as
// typed: not blank, no "/", "\", "*", "?", '"', "." or control characters,
// only characters the data file's code page holds (storage::StorableText),
// and short enough for the file system.
std::string UserNameProblem(const std::string& name);

// What a player is told after a load that read less than the file holds, or
// read a file another program re-saved as UTF-8: one message, with the name
// `kept` the original will be kept under.
std::string LoadReportMessage(const std::string& name, const storage::LoadReport& report, const std::string& kept);

// A ledger that is not loaded at all: not an ordinary file, not readable, or
// too big for the memory left.
std::string RefusedFileMessage(const std::string& name, storage::ReadProblem problem);

// The original could not be kept beside the ledger; the save does not go on.
std::string KeepOriginalFailedMessage(const std::string& kept);

// The ledger's lock could not be taken, though no other window holds it.
std::string LockUnavailableMessage(const std::string& name, const std::string& lockPath);

// What a user is told when details lines of the file no longer match their
// plays (another program changed the plays): those times and kinds are left
// out. `playsWhole`: the plays themselves were all read (a damaged file has
// its own message).
inline std::string DroppedDetailsMessage(int32_t dropped, bool playsWhole) {
    return "開始・終了・稼働・種別の記録のうち " + std::to_string(dropped) +
           " 件は、対応する成績と合わないため読み込みませんでした。\r\n"
           "ほかのプログラムでファイルが変更された可能性があります。" +
           std::string(playsWhole ? "成績そのものはすべて読み込まれています。" : "");
}

// Another copy of the program has this player open.
inline std::string OpenElsewhereMessage(const std::string& name) {
    return "「" + name +
           "」のデータは別の Ledgo のウィンドウで開かれています。\r\n"
           "同じデータを二つのウィンドウで変更すると、一方の変更が失われます。\r\n"
           "そちらのウィンドウを使うか、そのウィンドウを閉じてから開いて下さい。";
}

// The ledger file was changed by something else since it was loaded or saved.
inline constexpr const char* kChangedOnDiskCaption = "保存確認";
inline std::string ChangedOnDiskQuestion(const std::string& name) {
    return "「" + UserFileName(name) + "」は読み込んだ後に他のプログラムで変更されています。上書きしますか？";
}

// Changes left unsaved by a run that ended without saving.
inline constexpr const char* kRecoveryCaption = "復元確認";
inline std::string RecoveryQuestion(const std::string& when) {
    return "前回保存されなかった変更があります（" + when + "）。復元しますか？";
}
inline std::string RecoveryWriteFailedMessage(const std::string& path) {
    return "復元用のコピー " + path +
           " を書き込めませんでした。\r\n"
           "作業はこのまま続けられますが、保存する前にプログラムが異常終了すると、保存していない変更は失われます。"
           "こまめに保存して下さい。";
}

// The characters of a file name before its first ".".
std::string DelKakuchou(const std::string& fileName);

// The users found in the working folder: every ordinary file "*.lgd" (exact
// case; folders are skipped), shown by the part of its name before the first
// ".", in name order. Files whose shown name would be empty are left out.
std::vector<std::string> ListUserNames();
