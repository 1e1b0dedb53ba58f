// The previous version's "Name.Dat" and "Data.Dat" readers on arbitrary bytes
// (the same bytes go to both; the two files share the field model).
//
// - Reading never crashes; a name the import accepts is a bare file name that
//   the user list shows again exactly as it was.
// - For every old user number, the file ImportedUserText makes (written as the
//   import writes it) loads as a new user holding exactly that user's plays,
//   in file order, with no store, machine or comment. This holds also for the
//   records read before a damaged one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/records.h"
#include "fuzz_support.h"
#include "shell/users.h"
#include "storage/import_v2.h"
#include "storage/save.h"
#include "storage/user_file.h"

namespace {

std::vector<PlayRecord> PlaysOf(const std::vector<storage::OldPlay>& plays, int32_t user) {
    std::vector<PlayRecord> out;
    for (const storage::OldPlay& p : plays) {
        if (p.user == user) out.push_back(PlayRecord{p.year, p.month, p.day, p.toushi, p.kaishuu, 0, 0, ""});
    }
    return out;
}

void CheckImportedUser(const std::vector<storage::OldPlay>& plays, int32_t user) {
    const std::string text = storage::ImportedUserText(plays, user);
    const std::string file = fuzz::ScratchFolder::File("imported.lgd");
    fuzz::RemoveFile(file);
    FUZZ_REQUIRE(storage::CreateUserFile(file, text));
    // Never replaces a file.
    FUZZ_REQUIRE(!storage::CreateUserFile(file, storage::NewUserText()));

    AppObjects app;
    app.Settings.Sound = false;
    app.Settings.WakeKin = 123;
    FUZZ_REQUIRE(storage::LoadUser(app, file));
    FUZZ_REQUIRE(app.Plays.Records() == PlaysOf(plays, user));
    FUZZ_REQUIRE(app.StoreList.Count() == 0);
    FUZZ_REQUIRE(app.MachineList.Count() == 0);
    FUZZ_REQUIRE(app.Settings.Sound);
    FUZZ_REQUIRE(app.Settings.WakeKin == 0);

    Data fromText;
    storage::ReadPlaysText(text, fromText);
    FUZZ_REQUIRE(fromText.Records() == app.Plays.Records());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = fuzz::ScratchFolder::File("old.Dat");
    fuzz::WriteBytes(file, bytes);

    std::array<std::string, 5> names;
    storage::ReadOldNames(file, names);
    for (const std::string& name : names) {
        if (name.empty() || !UserNameProblem(name).empty()) continue;
        FUZZ_REQUIRE(name.find_first_of("/\\*?") == std::string::npos);
        FUZZ_REQUIRE(
            std::none_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7F; }));
        FUZZ_REQUIRE(DelKakuchou(UserFileName(name)) == name);
    }

    std::vector<storage::OldPlay> plays;
    storage::ReadOldPlays(file, plays);
    std::set<int32_t> users = {1, 2, 3, 4, 5};
    for (const storage::OldPlay& p : plays) {
        if (users.size() >= 8) break;
        users.insert(p.user);
    }
    for (const int32_t user : users) CheckImportedUser(plays, user);
    return 0;
}
