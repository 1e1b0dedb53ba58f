/*
 * Checks the reading of the older program's two data files: a names file of five slots and a plays
 * file. It also checks the conversion that turns them into one new user file per named slot.
 * ImportedUserText builds each slot's file text from the plays tagged with that slot's number, 1
 * to 5. CreateUserFile then writes that text without replacing a file already there. The loaded
 * result is compared against the settings, store list and plays a new import must give.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "storage/import_v2.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "storage_test_util.h"

namespace {

using storage::OldPlay;

TEST(ImportV2, ReadsNamesAndPlays) {
    std::array<std::string, 5> names;
    ASSERT_TRUE(storage::ReadOldNames(Fixture("import_v2/Name.Dat"), names));
    EXPECT_EQ(names, (std::array<std::string, 5>{"山田", "", "佐藤～", "", ""}));
    // A names file too short to hold all five slots, or one that is not there, makes the reader
    // report failure.
    EXPECT_FALSE(storage::ReadOldNames(Fixture("import_v2/Name_short.Dat"), names));
    EXPECT_FALSE(storage::ReadOldNames(Fixture("import_v2/missing.Dat"), names));

    std::vector<OldPlay> plays;
    ASSERT_TRUE(storage::ReadOldPlays(Fixture("import_v2/Data.Dat"), plays));
    ASSERT_EQ(plays.size(), 7u);
    EXPECT_EQ(plays[3].user, 1);
    EXPECT_EQ(plays[3].toushi, -4000);
    EXPECT_EQ(plays[6].year, 1997);

    // A plays file cut inside a record fails, yet the vector still holds the records read before
    // the cut, so a caller can see what was salvaged.
    EXPECT_FALSE(storage::ReadOldPlays(Fixture("import_v2/Data_cut.Dat"), plays));
    EXPECT_EQ(plays.size(), 2u);  // the records before the cut
    EXPECT_FALSE(storage::ReadOldPlays(Fixture("import_v2/missing.Dat"), plays));
}

// The import as the main window runs it: one new file per named old user.
TEST(ImportV2, MakesOneLoadableFilePerNamedUser) {
    TempFolder dir;
    std::array<std::string, 5> names;
    std::vector<OldPlay> plays;
    ASSERT_TRUE(storage::ReadOldNames(Fixture("import_v2/Name.Dat"), names));
    ASSERT_TRUE(storage::ReadOldPlays(Fixture("import_v2/Data.Dat"), plays));
    WriteBytes(dir / "佐藤～.lgd", "an existing user");
    // Slots are numbered from 1, matching the user number in each old play, and index k - 1 maps
    // them onto the array.
    for (int k = 1; k <= 5; ++k) {
        const std::string& name = names[size_t(k - 1)];
        if (name.empty()) continue;
        ASSERT_EQ(name.find_first_of("/\\*?"), std::string::npos) << name;
        storage::CreateUserFile(dir / (name + ".lgd"), storage::ImportedUserText(plays, k));
    }
    // 佐藤～ already had a file, so CreateUserFile leaves it as it was and only 山田 gets a new one.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"佐藤～.lgd", "山田.lgd"}));
    EXPECT_EQ(ReadBytes(dir / "佐藤～.lgd"), "an existing user");

    AppObjects app;
    storage::LoadUser(app, dir / "山田.lgd");
    EXPECT_TRUE(app.Settings.Sound);
    EXPECT_EQ(app.Settings.WakeKin, 0);
    EXPECT_EQ(app.StoreList.Count(), 0);
    const std::vector<PlayRecord> expected = {
        {1998, 1, 2, 1000, 5000, 0, 0, ""}, {1998, 1, 5, -4000, 0, 0, 0, ""}, {1997, 12, 31, 7000, 7000, 0, 0, ""}};
    EXPECT_EQ(app.Plays.Records(), expected);

    // A user without any play gets exactly a new user's file.
    EXPECT_EQ(storage::ImportedUserText(plays, 4), storage::NewUserText());
}

}  // namespace
