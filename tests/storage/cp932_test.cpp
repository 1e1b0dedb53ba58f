#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>

#include "storage/cp932.h"

namespace {

using storage::Cp932Length;
using storage::Cp932RoundTrips;
using storage::Cp932ToUtf8;
using storage::FitsCp932;
using storage::Utf8ToCp932;
using storage::Utf8ToCp932Lossy;

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

TEST(Cp932, KnownCharactersBothWays) {
    struct Case {
        std::string utf8, bytes;
    } cases[] = {
        {"ABC,\"\\~", "ABC,\"\\~"},  // ASCII, backslash and tilde stay single bytes
        {"～", "\x81\x60"},          // the wave dash players type, U+FF5E
        {"日本語", "\x93\xfa\x96\x7b\x8c\xea"},
        {"ｽｰﾊﾟｰ", "\xbd\xb0\xca\xdf\xb0"},     // half-width katakana are single bytes
        {"①Ⅷ㈱", "\x87\x40\x87\x5b\x87\x8a"},  // NEC specials
        {"＂", "\xfa\x57"},                    // what the writer puts for '"'
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string bytes;
        ASSERT_TRUE(Utf8ToCp932(c.utf8, bytes)) << c.utf8;
        EXPECT_EQ(bytes, c.bytes) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(Cp932Length(c.utf8), c.bytes.size());
    }
    // U+301C, the other wave dash, shares 0x8160 and comes back as U+FF5E.
    std::string bytes;
    ASSERT_TRUE(Utf8ToCp932("〜", bytes));
    EXPECT_EQ(bytes, "\x81\x60");
}

TEST(Cp932, InvalidBytesBecomeOneReplacementEach) {
    struct Case {
        std::string bytes, utf8;
    } cases[] = {
        {"a\x80z", "a" + kBad + "z"},
        {"\xa0\xfd\xfe\xff", kBad + kBad + kBad + kBad},
        {"\x82\"x\"", kBad + "\"x\""},               // lead byte before a quote: the quote survives
        {"\x82\r\n1", kBad + "\r\n1"},               // ... and a line end too
        {"end\x82", "end" + kBad},                   // cut in the middle of a character
        {"\x81\x7f\x82\xa0", kBad + "\x7f" + "あ"},  // bad trail byte, then a good character
    };
    for (const Case& c : cases) EXPECT_EQ(Cp932ToUtf8(c.bytes), c.utf8);
}

TEST(Cp932, LargeBuffersThatGrowWhenDecoded) {
    // Half-width kana (1 -> 3 bytes) and bad bytes (1 -> 3) grow past any first guess.
    std::string kana(300000, '\xb1');
    std::string expected;
    for (size_t i = 0; i < kana.size(); ++i) expected += "ｱ";
    EXPECT_EQ(Cp932ToUtf8(kana), expected);

    std::string bad(100000, '\xff');
    std::string badExpected;
    for (size_t i = 0; i < bad.size(); ++i) badExpected += kBad;
    EXPECT_EQ(Cp932ToUtf8(bad), badExpected);
}

TEST(Cp932, CharactersWithoutCp932Form) {
    struct Case {
        std::string utf8, lossy;
        size_t length;
    } cases[] = {
        {"a😀b", "a?b", 4},          // outside the BMP
        {"한", "?", 2},             // Hangul
        {"x\xff\xfey", "x??y", 6},  // not UTF-8: one '?' per stray byte
        {"\xE3\x81", "??", 4},      // cut-off sequence: its bytes are strays
        {kBad, "?", 2},             // the replacement character itself
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_FALSE(Utf8ToCp932(c.utf8, out)) << c.utf8;
        EXPECT_FALSE(FitsCp932(c.utf8));
        ASSERT_TRUE(Utf8ToCp932Lossy(c.utf8, out));
        EXPECT_EQ(out, c.lossy);
        EXPECT_EQ(Cp932Length(c.utf8), c.length);
    }
    EXPECT_TRUE(FitsCp932("駅前ホール～ｽｰﾊﾟｰ"));
}

// The conversions use tables made from iconv; iconv itself, one call at a
// time, is the oracle.
class IconvOracle {
public:
    IconvOracle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvOracle() { iconv_close(cd_); }
    // The output, or nothing when iconv refuses any of the input.
    std::optional<std::string> Convert(const std::string& in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(in.size() * 4 + 8, '\0');
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) return std::nullopt;
        out.resize(size_t(outPtr - out.data()));
        return out;
    }
    // Decoding with the documented rule: a refused byte becomes U+FFFD and the next byte is tried.
    std::string DecodeSkippingBadBytes(const std::string& in) {
        std::string out;
        size_t i = 0;
        while (i < in.size()) {
            std::optional<std::string> two = i + 1 < in.size() ? Convert(in.substr(i, 2)) : std::nullopt;
            std::optional<std::string> one = Convert(in.substr(i, 1));
            if (one) {
                out += *one;
                i += 1;
            } else if (two) {
                out += *two;
                i += 2;
            } else {
                out += kBad;
                i += 1;
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

TEST(Cp932, DecodingAgreesWithIconvForEveryByteAndPair) {
    IconvOracle oracle("UTF-8", "CP932");
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, char(b));
        ASSERT_EQ(Cp932ToUtf8(one), oracle.DecodeSkippingBadBytes(one)) << b;
        if (b < 0x80) continue;
        for (int t = 0; t < 256; ++t) {
            const std::string pair = {char(b), char(t)};
            ASSERT_EQ(Cp932ToUtf8(pair), oracle.DecodeSkippingBadBytes(pair)) << b << " " << t;
        }
    }
    std::mt19937 rng(7);
    std::string noise(20000, '\0');
    for (char& c : noise) c = char(rng());
    EXPECT_EQ(Cp932ToUtf8(noise), oracle.DecodeSkippingBadBytes(noise));
}

// The decoder tells whether its text comes back the same when written:
// encoding it (with '?' for what has no form) and decoding again.
TEST(Cp932, ExactDecodingTellsWhetherTheTextComesBack) {
    auto comesBack = [](const std::string& bytes) {
        const std::string text = Cp932ToUtf8(bytes);
        std::string again;
        return storage::Utf8ToCp932Lossy(text, again) && Cp932ToUtf8(again) == text;
    };
    auto check = [&](const std::string& bytes) {
        std::string text;
        const bool exact = storage::Cp932ToUtf8Exact(bytes, text);
        ASSERT_EQ(text, Cp932ToUtf8(bytes));
        ASSERT_EQ(exact, comesBack(bytes)) << testing::PrintToString(bytes);
    };
    int notExact = 0;
    for (int b = 0; b < 256; ++b) {
        check(std::string(1, char(b)));
        if (b < 0x80) continue;
        for (int t = 0; t < 256; ++t) {
            const std::string pair = {char(b), char(t)};
            check(pair);
            notExact += !comesBack(pair);
        }
    }
    EXPECT_GT(notExact, 0);  // the table does mark some
    std::mt19937 rng(11);
    for (int k = 0; k < 2000; ++k) {
        std::string noise(size_t(rng() % 40), '\0');
        for (char& c : noise) c = char(rng() % 3 == 0 ? rng() % 0x80 : 0x80 + rng() % 0x80);
        check(noise);
    }
    check(std::string(3000, '\x88'));  // a whole file's length, decoded the other way
}

// Also the round trip: a character comes back as itself exactly when iconv
// encodes it and decodes the bytes to it again.
TEST(Cp932, EncodingAgreesWithIconvForEveryCharacter) {
    IconvOracle oracle("CP932", "UTF-8");
    IconvOracle back("UTF-8", "CP932");
    auto utf8 = [](uint32_t cp) {
        std::string s;
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | cp >> 6);
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | cp >> 12);
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | cp >> 18);
            s += char(0x80 | (cp >> 12 & 0x3F));
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
        return s;
    };
    int withForm = 0;
    int roundTrip = 0;
    for (uint32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string s = utf8(cp);
        const std::optional<std::string> expected = oracle.Convert(s);
        std::string out;
        ASSERT_EQ(Utf8ToCp932(s, out), expected.has_value()) << cp;
        if (expected) {
            ASSERT_EQ(out, *expected) << cp;
            ++withForm;
        }
        const bool roundTrips = expected && back.Convert(*expected) == s;
        ASSERT_EQ(Cp932RoundTrips(s), roundTrips) << cp;
        ASSERT_EQ(Cp932RoundTrips("ab" + s + "\xEF\xBD\xB1"), roundTrips) << cp;  // amid other text, ｱ after it
        roundTrip += roundTrips;
    }
    EXPECT_GT(withForm, 7000);
    EXPECT_GT(roundTrip, 7000);
    EXPECT_TRUE(Cp932RoundTrips(""));
    EXPECT_FALSE(Cp932RoundTrips("ok" + utf8(0x1F600)));
    EXPECT_FALSE(Cp932RoundTrips("\xED\xA0\x80"));
    EXPECT_FALSE(Cp932RoundTrips("abcdefgh\xC0\xAF"));
    std::string out;
    EXPECT_FALSE(Utf8ToCp932(utf8(0x1F600), out));
    EXPECT_FALSE(Utf8ToCp932("\xED\xA0\x80", out));  // a surrogate written as UTF-8
    EXPECT_FALSE(Utf8ToCp932("\xC0\xAF", out));      // an overlong '/'
}

}  // namespace
