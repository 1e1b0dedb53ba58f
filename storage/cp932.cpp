#include "storage/cp932.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace storage {
namespace {

// The mapping is the C library's: at first use every CP932 character is run
// through iconv once and the answers are kept in tables. Converting a whole
// file is then a table lookup per character, several times faster than iconv
// itself; characters the tables do not know (those that only encode, such as
// U+301C, and characters without a CP932 form) still go to iconv one by one.

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one short piece as a whole; the output length, or -1 when
    // iconv refuses it or does not take all of it. -2 means "incomplete".
    int Convert(const char* in, size_t inLen, char* out, size_t outCap) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);  // iconv's signature; the input is only read
        size_t inLeft = inLen;
        char* outPtr = out;
        size_t outLeft = outCap;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) return errno == EINVAL ? -2 : -1;
        if (inLeft != 0) return -1;
        return int(outPtr - out);
    }

private:
    iconv_t cd_;
};

// A character as UTF-8, packed for one unaligned four-byte store: the bytes
// in the low three bytes in order, the length in the low bits of the top byte
// and kComesBackOther in its top bit; 0 means "not a character".
using PackedChar = uint32_t;
// The bytes that decode to this character are not what encoding it gives
// back as text: a byte that is no character (U+FFFD), or a character whose
// CP932 form reads as another.
constexpr PackedChar kComesBackOther = 0x80000000u;
constexpr int CharLength(PackedChar c) { return int(c >> 24 & 3); }
static_assert(std::endian::native == std::endian::little, "PackedChar is stored as little-endian bytes");

PackedChar Pack(const char* utf8, int len) {
    uint32_t c = uint32_t(len) << 24;
    for (int k = 0; k < len; ++k) c |= uint32_t(uint8_t(utf8[k])) << (8 * k);
    return c;
}

constexpr PackedChar kReplacementCharacter = kComesBackOther | 3u << 24 | 0xBDu << 16 | 0xBFu << 8 | 0xEFu;  // U+FFFD

constexpr uint16_t kNoForm = 0xFFFF;  // no CP932 pair ends in 0xFF, so this is free

// The form of iconv's CP932 answer of `n` bytes (kNoForm unless one or two).
uint16_t FormOf(const char* bytes, int n) {
    if (n == 1) return uint8_t(bytes[0]);
    if (n == 2) return uint16_t(uint8_t(bytes[0]) << 8 | uint8_t(bytes[1]));
    return kNoForm;
}

// Writes a form (one byte below 0x100, else two) and moves past it.
void PutForm(char*& o, uint16_t form) {
    if (form < 0x100) {
        *o++ = char(form);
    } else {
        *o++ = char(form >> 8);
        *o++ = char(form & 0xFF);
    }
}

// Copies the run of ASCII at in[i], eight bytes at a time, and moves past it;
// ASCII is itself on both sides. Stops up to seven bytes short of a run's end.
void CopyAsciiRun(const char* in, size_t n, size_t& i, char*& o) {
    uint64_t w;
    while (i + 8 <= n && (std::memcpy(&w, in + i, 8), (w & 0x8080808080808080ull) == 0)) {
        std::memcpy(o, &w, 8);
        o += 8;
        i += 8;
    }
}

// Moves past the run of ASCII at in[i], eight bytes at a time; stops up to
// seven bytes short of a run's end.
void SkipAsciiRun(const char* in, size_t n, size_t& i) {
    uint64_t w;
    while (i + 8 <= n && (std::memcpy(&w, in + i, 8), (w & 0x8080808080808080ull) == 0)) i += 8;
}

struct Tables {
    bool ok = false;
    // Every byte alone: its character, or U+FFFD where it is none.
    PackedChar single[256] = {};
    bool lead[256] = {};
    std::vector<PackedChar> pair;  // (lead - 0x80) * 256 + trail; 0 where no pair
    // CP932 form of a BMP code point: < 0x100 one byte, else two; kNoForm when
    // the table does not know it (then iconv is asked).
    std::vector<uint16_t> encode;
    // One bit per BMP code point: its form decodes to it again.
    std::vector<uint64_t> roundTrips;

    bool RoundTrips(uint32_t cp) const { return roundTrips[cp >> 6] >> (cp & 63) & 1; }

    Tables() : pair(128 * 256), encode(0x10000, kNoForm), roundTrips(0x10000 / 64, 0) {
        Iconv dec("UTF-8", "CP932");
        Iconv enc("CP932", "UTF-8");
        if (!dec.ok() || !enc.ok()) return;
        bool asciiIsAscii = true;                // bytes 0x00..0x7F decode to themselves
        std::vector<uint32_t> seen(0x10000, 0);  // how many byte sequences decode to the code point
        auto note = [&](const char* utf8, int len, uint16_t form) {
            const uint32_t cp = DecodeBmp(utf8, len);
            if (cp == 0xFFFFFFFF) return;
            if (seen[cp]++ == 0) encode[cp] = form;
        };
        char out[8];
        for (int b = 0; b < 256; ++b) {
            const char in = char(b);
            const int n = dec.Convert(&in, 1, out, sizeof out);
            if (n <= 0 && b < 0x80) asciiIsAscii = false;
            if (n == -2) {
                lead[b] = b >= 0x80;
            } else if (n > 0 && n <= 3) {
                if (b < 0x80 && !(n == 1 && out[0] == in)) asciiIsAscii = false;
                single[b] = Pack(out, n);
                note(out, n, uint16_t(b));
            }
        }
        for (PackedChar& c : single) {
            if (c == 0) c = kReplacementCharacter;
        }
        for (int b = 0x80; b < 256; ++b) {
            if (!lead[b]) continue;
            for (int t = 0; t < 256; ++t) {
                const char in[2] = {char(b), char(t)};
                const int n = dec.Convert(in, 2, out, sizeof out);
                if (n <= 0 || n > 3) continue;
                pair[size_t((b - 0x80) * 256 + t)] = Pack(out, n);
                note(out, n, uint16_t(b << 8 | t));
            }
        }
        // Where two byte sequences decode to one character (NEC and IBM
        // duplicates), the encoder's choice is iconv's.
        for (uint32_t cp = 0; cp < 0x10000; ++cp) {
            if (seen[cp] < 2) continue;
            char utf8[3];
            const int len = EncodeUtf8(cp, utf8);
            encode[cp] = FormOf(out, enc.Convert(utf8, size_t(len), out, sizeof out));
        }
        for (uint32_t cp = 0; cp < 0x10000; ++cp) {
            const uint16_t form = encode[cp];
            if (form == kNoForm) continue;
            char utf8[3];
            const PackedChar back = form < 0x100 ? single[form] : pair[size_t((form >> 8) - 0x80) * 256 + (form & 0xFF)];
            if (back == Pack(utf8, EncodeUtf8(cp, utf8))) roundTrips[cp >> 6] |= uint64_t(1) << (cp & 63);
        }
        // Every byte sequence whose character does not come back as itself
        // is marked, so that a decoder can tell without encoding again.
        auto mark = [&](PackedChar& c) {
            if (c == 0 || (c & kComesBackOther) != 0) return;
            char utf8[3];
            for (int k = 0; k < CharLength(c); ++k) utf8[k] = char(c >> (8 * k));
            const uint32_t cp = DecodeBmp(utf8, CharLength(c));
            if (cp == 0xFFFFFFFF || !RoundTrips(cp)) c |= kComesBackOther;
        };
        for (PackedChar& c : single) mark(c);
        for (PackedChar& c : pair) mark(c);
        // Everything here (and the readers that look for commas and quotes in
        // the raw bytes) relies on ASCII being itself in CP932.
        ok = asciiIsAscii;
    }

    static uint32_t DecodeBmp(const char* s, int len) {
        const auto u = [&](int i) { return uint32_t(uint8_t(s[i])); };
        if (len == 1 && u(0) < 0x80) return u(0);
        if (len == 2) return (u(0) & 0x1F) << 6 | (u(1) & 0x3F);
        if (len == 3) return (u(0) & 0x0F) << 12 | (u(1) & 0x3F) << 6 | (u(2) & 0x3F);
        return 0xFFFFFFFF;
    }
    static int EncodeUtf8(uint32_t cp, char* out) {
        if (cp < 0x80) {
            out[0] = char(cp);
            return 1;
        }
        if (cp < 0x800) {
            out[0] = char(0xC0 | cp >> 6);
            out[1] = char(0x80 | (cp & 0x3F));
            return 2;
        }
        out[0] = char(0xE0 | cp >> 12);
        out[1] = char(0x80 | (cp >> 6 & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
};

const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

// Length of the well-formed UTF-8 sequence at s[i] and its code point; 0 when
// the bytes there are not one. `skip` is how many bytes a bad sequence covers:
// the whole sequence when it is complete but stands for no character (an
// overlong form, a surrogate), else the one stray byte.
size_t NextUtf8(std::string_view s, size_t i, uint32_t& cp, size_t& skip) {
    const uint8_t lead = uint8_t(s[i]);
    size_t n = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        cp = lead & 0x07;
    }
    skip = 1;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const uint8_t c = uint8_t(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (c & 0x3F);
    }
    skip = n;
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

}  // namespace

bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        // Runs of ASCII eight bytes at a time.
        while (i + 8 <= s.size()) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= s.size()) break;
        if (uint8_t(s[i]) < 0x80) {
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t skip = 0;
        const size_t n = NextUtf8(s, i, cp, skip);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

namespace {

// Encodes UTF-8 and adds the bytes to `out`; each character without a form
// gets `replacement`, or the whole conversion fails when `replacement` is null.
bool EncodeAppending(std::string_view utf8, const char* replacement, std::string& out) {
    const Tables& t = TheTables();
    if (!t.ok) return false;
    const size_t replacementLen = replacement ? std::strlen(replacement) : 0;
    const size_t start = out.size();
    out.resize(start + utf8.size() * (replacementLen > 1 ? replacementLen : 1));
    char* o = out.data() + start;
    std::unique_ptr<Iconv> slow;  // opened on the first character the table does not know
    const uint16_t* const encodeTable = t.encode.data();
    const size_t n = utf8.size();
    size_t i = 0;
    const char* in = utf8.data();
    while (i < n) {
        const uint8_t b = uint8_t(in[i]);
        if (b < 0x80) {
            // Runs of ASCII go as they are.
            CopyAsciiRun(in, n, i, o);
            while (i < n && uint8_t(in[i]) < 0x80) *o++ = in[i++];
            continue;
        }
        if ((b & 0xF0) == 0xE0 && i + 2 < n) {
            // Japanese text is three-byte UTF-8 almost throughout: the short way.
            const uint8_t c1 = uint8_t(in[i + 1]);
            const uint8_t c2 = uint8_t(in[i + 2]);
            const uint32_t cp = (b & 0x0Fu) << 12 | (c1 & 0x3Fu) << 6 | (c2 & 0x3Fu);
            const uint16_t form = encodeTable[cp];
            if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80 && cp >= 0x800 && form != kNoForm) {
                PutForm(o, form);
                i += 3;
                continue;
            }
        }
        uint32_t cp = 0;
        size_t skip = 1;
        const size_t len = NextUtf8(utf8, i, cp, skip);
        uint16_t form = len != 0 && cp < 0x10000 ? encodeTable[cp] : kNoForm;
        if (form == kNoForm && len != 0) {
            if (!slow) slow = std::make_unique<Iconv>("CP932", "UTF-8");
            char buf[8];
            form = FormOf(buf, slow->ok() ? slow->Convert(utf8.data() + i, len, buf, sizeof buf) : -1);
        }
        if (form == kNoForm) {
            if (!replacement) return false;
            std::memcpy(o, replacement, replacementLen);
            o += replacementLen;
        } else {
            PutForm(o, form);
        }
        i += skip;
    }
    out.resize(size_t(o - out.data()));
    return true;
}

bool Encode(std::string_view utf8, const char* replacement, std::string& out) {
    out.clear();
    return EncodeAppending(utf8, replacement, out);
}

// Decodes `n` bytes into `o`, which has room for three bytes per input byte
// and one more; returns the end of what it wrote. Each character is the next
// byte alone or the next two: a valid pair, else the byte alone, and a byte
// that starts no character is one U+FFFD. `marks` collects kComesBackOther
// of the characters decoded.
char* Decode(const Tables& t, const char* in, size_t n, char* o, PackedChar& marks) {
    const PackedChar* const pairs = t.pair.data();
    const PackedChar* const singles = t.single;
    PackedChar seen = 0;
    size_t i = 0;
    while (i < n) {
        const uint8_t b = uint8_t(in[i]);
        if (b < 0x80) {
            // Runs of ASCII (the numbers, commas and line ends) go as they are.
            CopyAsciiRun(in, n, i, o);
            while (i < n && uint8_t(in[i]) < 0x80) *o++ = in[i++];
            continue;
        }
        // Bytes that lead no pair have only empty entries here. The spare
        // byte of the output takes the fourth byte of the store.
        PackedChar c = i + 1 < n ? pairs[size_t(b - 0x80) * 256 + uint8_t(in[i + 1])] : 0;
        if (c != 0) {
            i += 2;
        } else {
            c = singles[b];
            ++i;
        }
        std::memcpy(o, &c, 4);
        o += CharLength(c);
        seen |= c;
    }
    marks = seen & kComesBackOther;
    return o;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
    std::string out;
    Cp932ToUtf8(bytes, out);
    return out;
}

bool Cp932ToUtf8Exact(std::string_view bytes, std::string& out) {
    const Tables& t = TheTables();
    out.clear();
    if (!t.ok) return false;
    const size_t n = bytes.size();
    PackedChar marks = 0;
    if (n <= 256) {
        // A name or a comment: decoded on the stack first, so the string holds no slack.
        char buf[256 * 3 + 1];
        const size_t len = size_t(Decode(t, bytes.data(), n, buf, marks) - buf);
        if (out.capacity() >= len) {
            out.assign(buf, len);
        } else {
            out = std::string(buf, len);  // made at its size at once
        }
        return marks == 0;
    }
    // A whole file. Every byte gives at most three: a kana or a bad byte 1 -> 3,
    // a pair 2 -> 3; one spare so that a character can always be stored as three.
    out.resize(n * 3 + 1);
    out.resize(size_t(Decode(t, bytes.data(), n, out.data(), marks) - out.data()));
    return marks == 0;
}

void Cp932ToUtf8(std::string_view bytes, std::string& out) { Cp932ToUtf8Exact(bytes, out); }

bool Utf8ToCp932(std::string_view utf8, std::string& out) { return Encode(utf8, nullptr, out); }

bool Utf8ToCp932Lossy(std::string_view utf8, std::string& out) { return Encode(utf8, "?", out); }

bool AppendCp932Lossy(std::string_view utf8, std::string& out) { return EncodeAppending(utf8, "?", out); }

bool Cp932Available() { return TheTables().ok; }

bool Cp932RoundTrips(std::string_view utf8) {
    const Tables& t = TheTables();
    if (!t.ok) return false;
    const char* const in = utf8.data();
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b = uint8_t(in[i]);
        if (b < 0x80) {
            // ASCII is itself both ways.
            ++i;
            SkipAsciiRun(in, n, i);
            continue;
        }
        if ((b & 0xF0) == 0xE0 && i + 2 < n) {
            // Japanese text is three-byte UTF-8 almost throughout: the short way.
            const uint8_t c1 = uint8_t(in[i + 1]);
            const uint8_t c2 = uint8_t(in[i + 2]);
            const uint32_t cp = (b & 0x0Fu) << 12 | (c1 & 0x3Fu) << 6 | (c2 & 0x3Fu);
            if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80 && cp >= 0x800 && t.RoundTrips(cp)) {
                i += 3;
                continue;
            }
        }
        uint32_t cp = 0;
        size_t skip = 1;
        const size_t len = NextUtf8(utf8, i, cp, skip);
        if (len != 0 && cp < 0x10000 && t.RoundTrips(cp)) {
            i += len;
            continue;
        }
        // Characters the tables know do not come back; the rest (and
        // malformed bytes) the long way, which says no for what does not encode.
        if (len != 0 && cp < 0x10000 && t.encode[cp] != kNoForm) return false;
        std::string bytes;
        return Utf8ToCp932(utf8, bytes) && Cp932ToUtf8(bytes) == utf8;
    }
    return true;
}

bool FitsCp932(std::string_view utf8) {
    std::string out;
    return Utf8ToCp932(utf8, out);
}

size_t Cp932Length(std::string_view utf8) {
    std::string out;
    Encode(utf8, "??", out);
    return out.size();
}

}  // namespace storage
