#include <gtest/gtest.h>

#include <random>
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

// The run of plain integers reads what the fields read one at a time, or
// declines and leaves the reader where it was; every line the program writes
// is taken. Numbers of every length, each followed by any kind of byte, near
// the end of the text and far from it.
TEST(FieldReader, PlainIntegersReadWhatTheFieldsRead) {
    const std::string after[] = {",", ",", ",", "\r\n", "\"", " ", "x", "\x82\xA0", "\xFC", ".5,", "-,"};
    std::mt19937 rng(7);
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        bool written = true;  // the shape the program writes
        for (int k = 0; k < 7; ++k) {
            if (rng() % 4 == 0) text += '-';
            const int digits = rng() % 4 == 0 ? int(rng() % 13) : 1 + int(rng() % 10);
            written = written && digits >= 1 && digits <= 10;
            for (int d = 0; d < digits; ++d) text += char('0' + rng() % 10);
            const std::string& sep = rng() % 6 == 0 ? after[rng() % std::size(after)] : after[0];
            written = written && sep == ",";
            text += sep;
        }
        text += "\"comment\"\r\n";
        if (round % 2 == 0) text += std::string(100, '9') + ",";
        // Half the rounds after a header line, as in a file.
        const bool header = round % 4 < 2;
        if (header) text = "<Data>\r\n" + text;
        FieldReader fast(text);
        Field f;
        if (header) {
            ASSERT_TRUE(fast.Next(f));
        }
        int64_t v[7] = {};
        const bool ok = fast.NextPlainIntegers(v, 7);
        if (written) {
            EXPECT_TRUE(ok) << text;
        }
        FieldReader slow(text);
        if (header) {
            ASSERT_TRUE(slow.Next(f));
        }
        if (!ok) {
            ASSERT_TRUE(fast.Next(f));
            Field g;
            ASSERT_TRUE(slow.Next(g));
            EXPECT_EQ(f.value, g.value) << "declined, yet moved: " << text;
            continue;
        }
        ++taken;
        for (const int64_t x : v) {
            int64_t y = 0;
            ASSERT_TRUE(slow.Next(f) && storage::ReadNumber(f, y)) << text;
            EXPECT_EQ(x, y) << text;
        }
        ASSERT_TRUE(fast.Next(f));
        EXPECT_EQ(f.value, "comment") << text;
    }
    EXPECT_GT(taken, 1000);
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
