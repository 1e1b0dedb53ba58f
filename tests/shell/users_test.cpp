// User names: what may become a file name in the working folder.
#include <gtest/gtest.h>

#include "../storage/storage_test_util.h"
#include "shell/users.h"
#include "storage/cp932.h"
#include "storage/user_file.h"

TEST(UserNames, RefusesNamesThatAreNoBareFileName) {
    const std::pair<const char*, bool> cases[] = {
        {"taro", true},     {"太郎", true},   {"Taro Yamada", true}, {"ﾀﾛｳ-2", true}, {"", false},     {"  ", false},
        {"　", false},      {"a/b", false},   {"/etc/x", false},     {"a\\b", false}, {"..", false},   {"a.b", false},
        {".hidden", false}, {"a*", false},    {"a?", false},         {"a\"b", false}, {"a\tb", false}, {"a\nb", false},
        {"a\x7f", false},   {"../up", false}, {"*", false},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(UserNameProblem(name).empty(), ok) << '"' << name << '"';
    EXPECT_FALSE(UserNameProblem(std::string(201, 'a')).empty());
    EXPECT_TRUE(UserNameProblem(std::string(200, 'a')).empty());
}

TEST(UserNames, DelKakuchouKeepsWhatComesBeforeTheFirstDot) {
    EXPECT_EQ(DelKakuchou("abc.lgd"), "abc");
    EXPECT_EQ(DelKakuchou("a.b.lgd"), "a");
    EXPECT_EQ(DelKakuchou("noext"), "noext");
    EXPECT_EQ(DelKakuchou(".lgd"), "");
}

// A number field of a play that is no number is named in the load's message,
// with what it holds; full-width digits, which look like the others in the
// window's proportional face, are said to be so.
TEST(LoadReportMessage, NamesTheFieldThatIsNoNumber) {
    const std::string fixture = ReadBytes(Fixture("user_files/text_in_number.lgd"));
    std::string fullWidth;
    ASSERT_TRUE(storage::Utf8ToCp932("２１", fullWidth));
    std::string typed = fixture;
    ASSERT_NE(typed.find(",abc,"), std::string::npos);
    typed.replace(typed.find(",abc,") + 1, 3, fullWidth);
    const struct {
        std::string bytes;
        std::string words;
        bool fullWidth;
    } cases[] = {
        {fixture, "「日」の欄の「abc」が数値として読めません。", false},
        {typed, "「日」の欄の「２１」が数値として読めません。全角の数字が使われています。", true},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        WriteBytes(dir / "p.lgd", c.bytes);
        AppObjects app;
        const storage::LoadReport report = storage::LoadLedger(app, dir / "p.lgd");
        ASSERT_EQ(report.damage.kind, storage::DamageKind::kNotNumbers);
        EXPECT_EQ(report.damage.field, 3);
        const std::string message = LoadReportMessage("p", report, "p.lgd.20261213-120000.damaged");
        EXPECT_NE(message.find(c.words), std::string::npos) << message;
        EXPECT_EQ(message.find("全角") != std::string::npos, c.fullWidth) << message;
    }
}
