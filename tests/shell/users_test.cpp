// User names: what may become a file name in the working folder.
#include <gtest/gtest.h>

#include "shell/users.h"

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
