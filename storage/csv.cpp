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

bool NeedsQuotes(std::string_view field) {
    if (field.empty()) return false;
    if (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' || field.back() == '\t') return true;
    for (char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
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
    text_ += kMark;
}

static bool IsPlainNumber(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    const size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    if (whole.empty() || (dot != std::string_view::npos && fraction.empty())) return false;
    for (const std::string_view part : {whole, fraction}) {
        if (part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    }
    return true;
}

namespace {

// The guard's rule, once: a text that begins, after any "'", with what a
// spreadsheet reads as the start of a formula (or a number, for a cell that
// may not be one).
bool Guarded(std::string_view text, bool numbersToo) {
    size_t quotes = 0;
    while (quotes < text.size() && text[quotes] == '\'') ++quotes;
    const std::string_view rest = text.substr(quotes);
    if (rest.empty() || (!numbersToo && IsPlainNumber(rest))) return false;
    const char c = rest.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string_view Unguarded(std::string_view cell, bool numbersToo) {
    if (!cell.empty() && cell.front() == '\'' && Guarded(cell.substr(1), numbersToo)) cell.remove_prefix(1);
    return cell;
}

}  // namespace

bool FormulaGuarded(std::string_view text) { return Guarded(text, false); }
bool TextGuarded(std::string_view text) { return Guarded(text, true); }
std::string_view WithoutFormulaGuard(std::string_view cell) { return Unguarded(cell, false); }
std::string_view WithoutTextGuard(std::string_view cell) { return Unguarded(cell, true); }

void CsvWriter::Field(std::string_view field) { Put(field, FormulaGuarded(field)); }
void CsvWriter::TextField(std::string_view field) { Put(field, TextGuarded(field)); }

void CsvWriter::Put(std::string_view field, bool guard) {
    if (rowStarted_) text_ += ',';
    rowStarted_ = true;
    std::string guarded;
    if (guard) {
        guarded = "'";
        guarded += field;
        field = guarded;
    }
    if (!NeedsQuotes(field)) {
        text_ += field;
        return;
    }
    // Room for every character doubled and the two quotes.
    const size_t at = text_.size();
    text_.resize(at + field.size() * 2 + 2);
    const size_t n = csv_write(text_.data() + at, text_.size() - at, field.data(), field.size());
    text_.resize(at + n);
}

void CsvWriter::EndRow() {
    text_ += "\r\n";
    rowStarted_ = false;
}

void CsvWriter::Row(const CsvRow& row) {
    for (const std::string& f : row) Field(f);
    EndRow();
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

std::string PlainAmount(std::string_view shown) {
    std::string out;
    out.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const char c = shown[i];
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
    return out;
}

std::string DecodeCsvBytes(std::string_view bytes, CsvEncoding& encoding) {
    if (bytes.substr(0, 3) == kMark) {
        encoding = CsvEncoding::Utf8WithMark;
        return std::string(bytes.substr(3));
    }
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        encoding = CsvEncoding::Utf16;
        return Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFF');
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
            return Utf16ToUtf8(bytes, true);
        }
        if (zeroEven * 4 >= pairs && zeroOdd == 0) {
            encoding = CsvEncoding::Utf16;
            return Utf16ToUtf8(bytes, false);
        }
    }
    if (IsUtf8(bytes)) {
        encoding = CsvEncoding::Utf8;
        return std::string(bytes);
    }
    encoding = CsvEncoding::Cp932;
    return Cp932ToUtf8(bytes);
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
