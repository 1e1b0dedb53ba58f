#include "storage/csv.h"

#include <csv.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/cp932.h"

namespace storage {
namespace {

constexpr std::string_view kMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsQuoteCause(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

template <class Word>
Word Load(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether some byte of the word is below '-' (exact for "some byte", which
// is all it is asked; which byte it is may be wrong).
template <class Word>
bool AnyBelowDash(Word w) {
    constexpr Word kOnes = Word(~Word(0)) / 255;
    return ((w - kOnes * Word('-')) & ~w & (kOnes * 0x80)) != 0;
}

// Whether the field, with a "'" before it when `guarded`, must be quoted.
bool NeedsQuotes(std::string_view field, bool guarded) {
    const char* p = field.data();
    const size_t n = field.size();
    if (n == 0) return false;
    if ((!guarded && IsBlank(p[0])) || IsBlank(p[n - 1])) return true;
    // ',', '"', CR and LF are all below '-'; digits, letters and Japanese
    // text are not. Words at a time (the last one overlapping), byte by byte
    // only where some byte is that low.
    bool low = false;
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8) low = low || AnyBelowDash(Load<uint64_t>(p + i));
        low = low || AnyBelowDash(Load<uint64_t>(p + n - 8));
    } else if (n >= 4) {
        low = AnyBelowDash(Load<uint32_t>(p)) || AnyBelowDash(Load<uint32_t>(p + n - 4));
    } else {
        for (size_t i = 0; i < n; ++i) low = low || static_cast<unsigned char>(p[i]) < '-';
    }
    if (!low) return false;
    for (size_t i = 0; i < n; ++i) {
        if (IsQuoteCause(p[i])) return true;
    }
    return false;
}

// UTF-16 after its mark; a unit iconv cannot take becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", littleEndian ? "UTF-16LE" : "UTF-16BE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.resize(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; only read
    size_t inLeft = bytes.size() & ~size_t(1);
    char* o = out.data();
    size_t oLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &oLeft) != size_t(-1)) break;
        if (errno == E2BIG) break;  // cannot happen: three bytes out per two in at most
        // A lone surrogate or a cut-off pair: one replacement, then on.
        if (oLeft < 3) break;
        std::memcpy(o, "\xEF\xBF\xBD", 3);
        o += 3;
        oLeft -= 3;
        in += 2;
        inLeft = inLeft >= 2 ? inLeft - 2 : 0;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    out.resize(out.size() - oLeft);
    return out;
}

struct SplitState {
    CsvSplit* out;
    uint32_t fields = 0;     // fields of the record in progress
    int32_t line = 0;        // the line being fed
    int32_t recordLine = 0;  // where the record in progress began; 0 = none
};

void OnField(void* s, size_t n, void* data) {
    auto* st = static_cast<SplitState*>(data);
    CsvSplit& out = *st->out;
    out.spans.push_back(CsvSplit::Span{uint32_t(out.texts.size()), uint32_t(n)});
    out.texts.append(static_cast<const char*>(s), n);
    ++st->fields;
}

void OnRecord(int, void* data) {
    auto* st = static_cast<SplitState*>(data);
    CsvSplit& out = *st->out;
    out.records.push_back(CsvRecord{st->recordLine != 0 ? st->recordLine : st->line,
                                    uint32_t(out.spans.size() - st->fields), st->fields});
    st->fields = 0;
    st->recordLine = 0;
}

bool HasContent(std::string_view line, char delimiter) {
    for (char c : line) {
        if (c == ' ' || c == '\r' || c == '\n') continue;
        if (c == '\t' && delimiter != '\t') continue;
        return true;
    }
    return false;
}

}  // namespace

CsvWriter::CsvWriter(size_t expectedBytes) {
    text_.reserve(expectedBytes + kMark.size());
    text_ = kMark;
    used_ = text_.size();
}

// The room is made a piece at a time, so its bytes are set (resize fills
// them) while they are in the cache, just before they are written over.
void CsvWriter::Grow(size_t n) { text_.resize(used_ + std::max(n, size_t(16 * 1024))); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "800", "-800", "1.5": digits, and after a '.' digits again.
bool IsPlainNumber(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    size_t i = 0;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == 0) return false;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    const size_t fraction = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > fraction && i == s.size();
}

bool FormulaStart(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// The guard's rule, once: a text that begins, after any "'", with what a
// spreadsheet reads as the start of a formula (or a number, for a cell that
// may not be one).
bool Guarded(std::string_view text, bool numbersToo) {
    size_t quotes = 0;
    while (quotes < text.size() && text[quotes] == '\'') ++quotes;
    const std::string_view rest = text.substr(quotes);
    if (rest.empty() || !FormulaStart(rest.front())) return false;
    return numbersToo || !IsPlainNumber(rest);
}

std::string_view Unguarded(std::string_view cell, bool numbersToo) {
    if (!cell.empty() && cell.front() == '\'' && Guarded(cell.substr(1), numbersToo)) cell.remove_prefix(1);
    return cell;
}

// memcpy of a short text without a call: two overlapping words.
void CopyText(char* to, std::string_view from) {
    const char* s = from.data();
    const size_t n = from.size();
    if (n >= 8 && n <= 16) {
        std::memcpy(to, s, 8);
        std::memcpy(to + n - 8, s + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, s, 4);
        std::memcpy(to + n - 4, s + n - 4, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i) to[i] = s[i];
    } else {
        std::memcpy(to, s, n);
    }
}

// The most bytes WriteField writes for a field: the guard, two quotes and
// every byte doubled.
size_t MostBytes(std::string_view field) { return field.size() * 2 + 3; }

// Writes one field at p (MostBytes of room) and returns where it ends: with a
// "'" before it when it is Guarded, between quotes (quotes doubled) when it
// NeedsQuotes.
char* WriteField(char* p, std::string_view field, bool textCell) {
    // Nearly every cell is told unguarded by its first byte, without a call.
    const bool guard = !field.empty() && (field.front() == '\'' || FormulaStart(field.front())) &&
                       Guarded(field, textCell);
    if (!NeedsQuotes(field, guard)) {
        if (guard) *p++ = '\'';
        CopyText(p, field);
        return p + field.size();
    }
    *p++ = '"';
    if (guard) *p++ = '\'';
    for (const char c : field) {
        if (c == '"') *p++ = '"';
        *p++ = c;
    }
    *p++ = '"';
    return p;
}

}  // namespace

bool FormulaGuarded(std::string_view text) { return Guarded(text, false); }
bool TextGuarded(std::string_view text) { return Guarded(text, true); }
std::string_view WithoutFormulaGuard(std::string_view cell) { return Unguarded(cell, false); }
std::string_view WithoutTextGuard(std::string_view cell) { return Unguarded(cell, true); }

void CsvWriter::Put(std::string_view field, bool textCell) {
    char* p = Room(MostBytes(field) + 1);
    if (rowStarted_) *p++ = ',';
    rowStarted_ = true;
    used_ = size_t(WriteField(p, field, textCell) - text_.data());
}

void CsvWriter::EndRow() {
    std::memcpy(Room(2), "\r\n", 2);
    used_ += 2;
    rowStarted_ = false;
}

void CsvWriter::Row(const CsvRow& row) {
    for (const std::string& f : row) Field(f);
    EndRow();
}

void CsvWriter::Row(std::span<const std::string_view> fields, std::span<const bool> textCells) {
    size_t most = fields.size() + 2;  // the commas and the line end
    for (const std::string_view f : fields) most += MostBytes(f);
    char* p = Room(most);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (rowStarted_) *p++ = ',';
        rowStarted_ = true;
        if (!fields[i].empty()) p = WriteField(p, fields[i], i < textCells.size() && textCells[i]);
    }
    *p++ = '\r';
    *p++ = '\n';
    used_ = size_t(p - text_.data());
    rowStarted_ = false;
}

std::string CsvText(const CsvRow& headings, const std::vector<CsvRow>& rows) {
    size_t guess = 64;
    if (!rows.empty()) {
        for (const std::string& f : rows.front()) guess += f.size() + 2;
    }
    CsvWriter w(guess * (rows.size() + 1));
    w.Row(headings);
    for (const CsvRow& row : rows) w.Row(row);
    return w.Take();
}

namespace {

// The bytes PlainAmount drops or looks at: '\\', ',', ' ' and the lead bytes of ¥ and ￥.
bool AmountMark(char c) { return c == '\\' || c == ',' || c == ' ' || c == '\xC2' || c == '\xEF'; }

void AppendPlainAmount(std::string& out, std::string_view shown) {
    for (size_t i = 0; i < shown.size(); ++i) {
        const char c = shown[i];
        if (!AmountMark(c)) {
            out += c;
            continue;
        }
        if (c == '\\' || c == ',' || c == ' ') continue;
        if (shown.compare(i, 2, "\xC2\xA5") == 0) {  // ¥
            i += 1;
            continue;
        }
        if (shown.compare(i, 3, "\xEF\xBF\xA5") == 0) {  // ￥
            i += 2;
            continue;
        }
        out += c;
    }
}

}  // namespace

std::string PlainAmount(std::string_view shown) {
    std::string out;
    out.reserve(shown.size());
    AppendPlainAmount(out, shown);
    return out;
}

std::string_view PlainAmount(std::string_view shown, std::string& scratch) {
    size_t i = 0;
    while (i < shown.size() && !AmountMark(shown[i])) ++i;
    if (i == shown.size()) return shown;
    scratch.clear();
    AppendPlainAmount(scratch, shown);
    return scratch;
}

std::string_view DecodeCsvBytes(std::string_view bytes, CsvEncoding& encoding, std::string& converted) {
    if (bytes.substr(0, 3) == kMark) {
        encoding = CsvEncoding::Utf8WithMark;
        return bytes.substr(3);
    }
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        encoding = CsvEncoding::Utf16;
        converted = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFF');
        return converted;
    }
    // Without a mark: ASCII in UTF-16 has a zero byte in every pair, on the
    // high side; UTF-8 and CP932 text has none.
    if (bytes.size() >= 4 && bytes.size() % 2 == 0) {
        size_t zeroEven = 0, zeroOdd = 0;
        const size_t look = std::min(bytes.size(), size_t(4096));
        for (size_t i = 0; i < look; ++i) (i % 2 == 0 ? zeroEven : zeroOdd) += bytes[i] == '\0';
        const size_t pairs = look / 2;
        if (zeroOdd * 4 >= pairs && zeroEven == 0) {
            encoding = CsvEncoding::Utf16;
            converted = Utf16ToUtf8(bytes, true);
            return converted;
        }
        if (zeroEven * 4 >= pairs && zeroOdd == 0) {
            encoding = CsvEncoding::Utf16;
            converted = Utf16ToUtf8(bytes, false);
            return converted;
        }
    }
    if (IsUtf8(bytes)) {
        encoding = CsvEncoding::Utf8;
        return bytes;
    }
    encoding = CsvEncoding::Cp932;
    Cp932ToUtf8(bytes, converted);
    return converted;
}

std::string DecodeCsvBytes(std::string_view bytes, CsvEncoding& encoding) {
    std::string converted;
    const std::string_view text = DecodeCsvBytes(bytes, encoding, converted);
    if (text.data() == converted.data()) return converted;
    return std::string(text);
}

char GuessDelimiter(std::string_view text) {
    size_t commas = 0;
    size_t tabs = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') {
            if (commas + tabs > 0) break;  // the first line that holds a separator decides
            continue;
        }
        if (c == ',') ++commas;
        if (c == '\t') ++tabs;
    }
    return tabs > commas ? '\t' : ',';
}

CsvSplit SplitCsv(std::string_view text, char delimiter) {
    CsvSplit out;
    out.delimiter = delimiter;
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        out.error = kCsvOutOfMemory;
        return out;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    SplitState st{&out, 0, 0, 0};
    // Nothing reserved by lines: a file of blank lines holds no fields, and
    // the records and fields grow with what is actually there.
    out.texts.reserve(text.size());
    // Fed one line at a time, so every record knows where it began and an
    // error knows where it happened.
    size_t at = 0;
    bool failed = false;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        if (end < text.size()) end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        const std::string_view line = text.substr(at, end - at);
        ++st.line;
        if (st.recordLine == 0 && HasContent(line, delimiter)) st.recordLine = st.line;
        if (csv_parse(&parser, line.data(), line.size(), OnField, OnRecord, &st) != line.size()) {
            failed = true;
            break;
        }
        at = end;
    }
    if (failed) {
        if (csv_error(&parser) == CSV_EPARSE) {
            const bool open = st.recordLine != 0 && st.recordLine != st.line;
            out.errorLine = open ? st.recordLine : st.line;
            out.error = open ? kCsvQuoteOpen : kCsvQuoteMisplaced;
        } else {
            out.errorLine = st.line;
            out.error = kCsvOutOfMemory;
        }
    } else if (csv_fini(&parser, OnField, OnRecord, &st) != 0) {
        out.errorLine = st.recordLine != 0 ? st.recordLine : st.line;
        out.error = csv_error(&parser) == CSV_EPARSE ? kCsvQuoteOpen : kCsvOutOfMemory;
    }
    csv_free(&parser);
    if (!out.ok()) {
        out.records.clear();
        out.spans.clear();
        out.texts.clear();
    }
    return out;
}

}  // namespace storage
