#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/field_reader.h"

namespace {

using storage::Field;
using storage::FieldReader;

// Fields as text: quoted ones in <>, empty lines as "|".
std::vector<std::string> Fields(std::string_view text) {
    std::vector<std::string> out;
    FieldReader r(text);
    Field f;
    while (r.Next(f)) {
        if (f.emptyLine) {
            out.push_back("|");
        } else if (f.quoted) {
            out.push_back("<" + std::string(f.value) + ">");
        } else {
            out.push_back(std::string(f.value));
        }
    }
    return out;
}

TEST(FieldReader, SplitsTextIntoFields) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V fields;
    } cases[] = {
        {"1,2,\"a,b\"\r\n", V{"1", "2", "<a,b>"}},
        {"1,2\n3\r4\r\n", V{"1", "2", "3", "4"}},           // LF, CR and CR LF alike
        {"\r\n\n\r", V{"|", "|", "|"}},                     // one empty field per empty line
        {"a,\r\n", V{"a", ""}},                             // empty field after a comma is no empty line
        {",,", V{"", ""}},                                  // nothing after the last comma
        {"  x  ,  \"  y  \"  ,z", V{"x", "<  y  >", "z"}},  // blanks before fields and after unquoted ones
        {"\"a\r\nb\",c", V{"<a\r\nb>", "c"}},               // a quoted field runs across line ends
        {"\"a\"junk,b", V{"<a>", "b"}},                     // after the closing quote up to the comma is ignored
        {"\"\",\"\"\r\n", V{"<>", "<>"}},                   // quoted empty texts
        {"1,\"never closed\r\n2,3", V{"1"}},                // an open quote swallows the rest: cut off
        {"   \r\nx", V{"|", "x"}},                          // a line of blanks is an empty line
        {"", V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(Fields(c.text), c.fields) << c.text;
}

TEST(FieldReader, SectionHeadersAreUnquotedAndExact) {
    FieldReader r("\"<Data>\",<data>,<Data> ,x,<Data>\r\n1");
    ASSERT_TRUE(r.FindSection("<Data>"));
    Field f;
    ASSERT_TRUE(r.Next(f));
    EXPECT_EQ(f.value, "x");  // "<Data> " with a trailing blank is the header already
    EXPECT_TRUE(r.FindSection("<Data>"));
    EXPECT_FALSE(r.FindSection("<Data>"));
}

TEST(FieldReader, ParseInteger) {
    struct Case {
        std::string text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"", true, 0},
        {"   ", true, 0},
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+5", true, 5},
        {"0000000000000000000000012", true, 12},
        {"32767", true, 32767},
        {"32768", false, 0},
        {"-32768", true, -32768},
        {"-32769", false, 0},
        {"12abc", false, 0},
        {"1.5", false, 0},
        {"1 2", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int64_t v = -1;
        EXPECT_EQ(storage::ParseInteger(c.text, -32768, 32767, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
