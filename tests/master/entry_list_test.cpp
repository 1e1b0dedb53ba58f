/*
 * Tests master::EntryList, the list model that the store and machine editors drive, without any
 * widgets. Each test builds an SMData with MakeList, Loads it, and then calls Add, Delete, Fields,
 * NextFreeId or Store. A FakeDialogs answers any question the list asks and records every box in
 * shown, so each test checks both the resulting lines and exactly what was asked.
 */
#include "master/entry_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "support/fakes.h"

namespace {

using master::EntryList;

// Appends the records in the order given, unsorted, so the tests can show that Load and Store put
// them into Id order themselves.
SMData MakeList(const std::vector<MasterRecord>& records) {
    SMData list;
    for (const MasterRecord& r : records) list.Append(r);
    return list;
}

// One press of 追加 on a list, with the answer to a possible question.
TEST(EntryList, AddFromTheBoxes) {
    // Each case is one Add call on a fresh list; answer is set only where a question is expected,
    // and the case passes only if exactly that one box, or none, appears.
    struct Case {
        const char* what;
        std::vector<MasterRecord> start;
        const char* idText;
        std::string name;
        std::optional<ui::Answer> answer;  // to the question asked
        std::vector<std::string> lines;    // afterwards
        const char* message;               // the one box shown, "" for none
    } cases[] = {
        {"three digits", {}, "7", "Aa", {}, {"007,Aa"}, ""},
        {"sorted by Id", {{12, "B"}}, "3", "A", {}, {"003,A", "012,B"}, ""},
        {"Id typed with zeros", {}, "003", "A", {}, {"003,A"}, ""},
        {"replace agreed",
         {{5, "Old"}, {6, "F"}},
         "5",
         "New",
         ui::Answer::OK,
         {"005,New", "006,F"},
         "ID 5を更新します。よろしいですか？"},
        {"replace declined",
         {{5, "Old"}},
         "005",
         "New",
         ui::Answer::Cancel,
         {"005,Old"},
         "ID 5を更新します。よろしいですか？"},
        {"2.5 to even", {}, "2.5", "x", {}, {"002,x"}, ""},
        {"1.5 to even", {}, "1.5", "x", {}, {"002,x"}, ""},
        {"0.5 is 0", {}, "0.5", "x", {}, {}, ""},
        {"blanks ignored", {}, " 4 ", "x", {}, {"004,x"}, ""},
        {"empty Id", {}, "", "x", {}, {}, ""},
        {"not a number", {}, "a1", "x", {}, {}, ""},
        {"trailing text", {}, "1a", "x", {}, {}, ""},
        {"negative", {}, "-1", "x", {}, {}, ""},
        {"exponent", {}, "9e9", "x", {}, {}, ""},
        {"comma", {}, "1", "a,b", {}, {}, ""},
        {"double quote", {}, "1", "a\"b", {}, {}, "店名に保存できない文字「\"」が含まれています。"},
        {"tab", {}, "1", "a\tb", {}, {}, "店名にタブや改行などの制御文字は使えません。"},
        {"empty name", {}, "5", "", {}, {"005,"}, ""},
        {"16 CP932 bytes", {}, "1", "あいうえおかきく", {}, {"001,あいうえおかきく"}, ""},
        {"16 half-width kana", {}, "1", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", {}, {"001,ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ"}, ""},
        {"17 CP932 bytes", {}, "1", "あいうえおかきくa", {}, {}, "店名は16バイト(全角8文字)までです。"},
        {"emoji", {}, "1", "ab😀", {}, {}, "店名に保存できない文字「😀」が含まれています。"},
        {"same name under another Id, agreed",
         {{2, "ひまわり駅前"}},
         "3",
         "ひまわり駅前",
         ui::Answer::OK,
         {"002,ひまわり駅前", "003,ひまわり駅前"},
         "「ひまわり駅前」は ID 2 にもあります。追加しますか？"},
        {"same name under another Id, declined",
         {{2, "ひまわり駅前"}},
         "3",
         "ひまわり駅前",
         ui::Answer::Cancel,
         {"002,ひまわり駅前"},
         "「ひまわり駅前」は ID 2 にもあります。追加しますか？"},
        {"same name in its stored form", {{2, "～"}}, "3", "〜", ui::Answer::Cancel, {"002,～"},
         "「～」は ID 2 にもあります。追加しますか？"},
        {"same Id and name asks only to replace",
         {{5, "A"}},
         "5",
         "A",
         ui::Answer::OK,
         {"005,A"},
         "ID 5を更新します。よろしいですか？"},
        {"two blank names", {{5, ""}}, "6", "", {}, {"005,", "006,"}, ""},
        {"refused name asks nothing",
         {{1, "Old"}},
         "1",
         "😀",
         {},
         {"001,Old"},
         "店名に保存できない文字「😀」が含まれています。"},
    };
    // A new FakeDialogs and EntryList for each case keeps one case's scripted answer or recorded
    // boxes out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::FakeDialogs dialogs;
        dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
        if (c.answer) dialogs.SetNextAnswer(*c.answer);
        EntryList list(dialogs, "店名");
        list.Load(MakeList(c.start));
        // Add returns the row of the added or replaced line, or a negative value when nothing went
        // in. Ids are rounded half to even: "2.5" and "1.5" both become 2, while "0.5" becomes 0,
        // which adds nothing.
        const int at = list.Add(c.idText, c.name);
        EXPECT_EQ(list.Lines(), c.lines);
        if (at >= 0) {
            // Skips the three Id digits and the comma, which holds because every Id in these cases
            // lies between 1 and 12.
            EXPECT_EQ(list.Line(at).substr(4), c.name);
        }
        // The message is a C string, so an empty one is recognised by its first character.
        if (*c.message == '\0') {
            EXPECT_TRUE(dialogs.shown.empty());
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text, c.message);
        }
    }
}

// The Id offered after 追加: free, in the box's range, after every Id listed
// when there is room above them, nothing when every Id is taken.
TEST(EntryList, NextFreeIdFollowsTheHighest) {
    // allBut500 takes every Id from 1 to 999 except 500, leaving 500 as the only free Id; all
    // fills the whole range.
    std::vector<MasterRecord> allBut500, all;
    for (int16_t id = 1; id <= 999; ++id) {
        all.push_back({id, "x"});
        if (id != 500) allBut500.push_back({id, "x"});
    }
    struct Case {
        const char* what;
        std::vector<MasterRecord> start;
        // nullopt means that no Id from 1 to 999 is free. Ids outside that range, such as -5 or
        // 1000, are not counted as the highest, so {-5, 3, 1000} offers 4.
        std::optional<int16_t> next;
    } cases[] = {
        {"empty list", {}, 1},
        {"after the highest", {{1, "a"}, {2, "b"}}, 3},
        {"a gap below stays a gap", {{1, "a"}, {3, "c"}}, 4},
        {"from the file's odd Ids", {{-5, "n"}, {3, "c"}, {1000, "w"}}, 4},
        {"999 taken: the lowest gap", {{2, "b"}, {999, "z"}}, 1},
        {"one gap left", allBut500, 500},
        {"all taken", all, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::FakeDialogs dialogs;
        EntryList list(dialogs, "店名");
        list.Load(MakeList(c.start));
        const std::optional<int16_t> next = list.NextFreeId();
        EXPECT_EQ(next, c.next);
        // Whatever Id is offered must not already be taken in the starting list.
        if (next) {
            EXPECT_FALSE(std::any_of(c.start.begin(), c.start.end(),
                                     [&](const MasterRecord& m) { return m.DId == *next; }));
        }
    }
}

// Checks the form of the replace question as well as its text: its caption, its OK/Cancel buttons
// and its question icon.
TEST(EntryList, ReplaceAsksWithQuestionIconAndCaption) {
    fakes::FakeDialogs dialogs;
    dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    EntryList list(dialogs, "台名");
    list.Load(MakeList({{5, "Old"}}));
    list.Add("5", "New");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "変更確認");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::Buttons::OKCancel);
    EXPECT_EQ(dialogs.shown[0].icon, ui::Icon::Question);
}

// Delete shows its question only for a real row and removes the line only on OK, returning whether
// it did.
TEST(EntryList, DeleteAsksAndRemovesOnlyOnOK) {
    fakes::FakeDialogs dialogs;
    EntryList list(dialogs, "店名");
    list.Load(MakeList({{7, "Aa"}, {8, "Bb"}}));

    dialogs.SetNextAnswer(ui::Answer::Cancel);
    EXPECT_FALSE(list.Delete(0));
    EXPECT_EQ(list.Count(), 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "' 007,Aa ' を削除します。よろしいですか？");
    EXPECT_EQ(dialogs.shown[0].caption, "確認");
    EXPECT_EQ(dialogs.shown[0].icon, ui::Icon::Exclamation);

    dialogs.SetNextAnswer(ui::Answer::OK);
    EXPECT_TRUE(list.Delete(0));
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"008,Bb"});

    // A row of -1 returns false without showing a box, so the count of boxes stays at two.
    EXPECT_FALSE(list.Delete(-1));  // nothing selected
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST(EntryList, StoreReplacesTheMasterListAndMarksModified) {
    fakes::FakeDialogs dialogs;
    EntryList list(dialogs, "店名");
    SMData stores = MakeList({{12, "B"}, {3, "A"}});
    list.Load(stores);

    // OK without a change still replaces the list (now in Id order) and marks it.
    States settings;
    // Store rewrites stores even with no edits, which is why the records come back sorted by Id.
    list.Store(stores, settings);
    EXPECT_TRUE(settings.Corrected);
    EXPECT_EQ(stores.Records(), (std::vector<MasterRecord>{{3, "A"}, {12, "B"}}));

    list.Add("7", "Aa");
    list.Store(stores, settings);
    IdArray ids = EmptyIdArray();
    NameArray names = EmptyNameArray();
    // ReadData copies the list into the fixed arrays; the three records fill the slots in Id
    // order, between slots left at 0 and an empty name.
    stores.ReadData(ids, names);
    EXPECT_EQ(ids, (IdArray{0, 3, 7, 12, 0}));
    EXPECT_EQ(names, (NameArray{"", "A", "Aa", "B", ""}));
}

// Entries the boxes could not have made come from a file; they must leave the
// editor exactly as they came in.
TEST(EntryList, EntriesFromAFileSurviveUnchanged) {
    // These records could not have been typed into the boxes: Ids outside 1–999, a comma inside a
    // name, and a name longer than 16 bytes.
    const std::vector<MasterRecord> fromFile = {{1000, "Wide"},   {32767, "Max"}, {999, "Last"},
                                                {-5, "Negative"}, {2, "a,b"},     {1, "とても長い名前の店舗ですよ"}};
    fakes::FakeDialogs dialogs;
    dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    EntryList list(dialogs, "店名");
    SMData stores = MakeList(fromFile);
    list.Load(stores);

    // Lines sorts by numeric Id, pads a negative Id to "-005" and prints Ids above 999 in full.
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"-005,Negative", "001,とても長い名前の店舗ですよ", "002,a,b",
                                                      "999,Last", "1000,Wide", "32767,Max"}));
    // Adding Id 100 is not taken for 1000.
    EXPECT_EQ(list.Add("100", "New"), 3);
    // No box appears, so Id 100 was taken neither as a replacement for 1000 nor as a name clash.
    EXPECT_TRUE(dialogs.shown.empty());

    // Choosing a line whose Id the box cannot hold leaves the box empty, so
    // 追加 cannot store the entry under a cut-off Id.
    std::string idText, name;
    // After Id 100 was inserted, row 5 holds Id 1000.
    list.Fields(5, idText, name);
    EXPECT_EQ(idText, "");
    EXPECT_EQ(name, "Wide");
    // With the Id box empty, Add refuses the entry and returns -1 without showing a box.
    EXPECT_EQ(list.Add(idText, name), -1);
    // Row 0 is Id -5, which the box cannot hold either, so its Id text also comes back empty.
    list.Fields(0, idText, name);
    EXPECT_EQ(idText, "");
    list.Fields(1, idText, name);
    EXPECT_EQ(idText, "001");

    // Row 3 is the Id 100 entry added above; deleting it returns the list to exactly what was
    // loaded.
    ASSERT_TRUE(list.Delete(3));  // the new one again
    States settings;
    // Store must write back every file entry with its Id and name unchanged, including those the
    // boxes could not produce.
    list.Store(stores, settings);
    std::vector<MasterRecord> expected = {
        {-5, "Negative"}, {1, "とても長い名前の店舗ですよ"}, {2, "a,b"}, {999, "Last"}, {1000, "Wide"}, {32767, "Max"}};
    EXPECT_EQ(stores.Records(), expected);
}

TEST(EntryList, FieldsOfALineKeepLeadingZeros) {
    fakes::FakeDialogs dialogs;
    EntryList list(dialogs, "店名");
    list.Load(MakeList({{7, "Aa"}, {5, ""}}));
    std::string idText, name;
    // Row 1 after Load's sorting is Id 7. Fields pads the Id to three digits and returns an empty
    // name unchanged.
    list.Fields(1, idText, name);
    EXPECT_EQ(idText, "007");
    EXPECT_EQ(name, "Aa");
    list.Fields(0, idText, name);
    EXPECT_EQ(idText, "005");
    EXPECT_EQ(name, "");
}

}  // namespace
