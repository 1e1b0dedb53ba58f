// CSV files for spreadsheets: writing a table the way LibreOffice Calc and
// Excel open it with a double click, and splitting a file that they (or a
// phone app) wrote into records. The splitting is libcsv's (RFC 4180,
// streaming); the writer quotes as RFC 4180 and libcsv's csv_write do, in its
// own buffer (a test holds the two to the same text); what the columns mean
// is csv_import.h's business.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/save.h"

namespace storage {

using CsvRow = std::vector<std::string>;

// ---- writing -------------------------------------------------------------------

// Builds the text of a CSV file field by field: UTF-8 with a byte-order mark,
// CR LF after every row, a field quoted (quotes doubled) when it holds a
// comma, a quote, a line break or starts or ends with a blank (which a reader
// would otherwise trim). A text a spreadsheet would run as a formula gets a
// leading "'" (FormulaGuarded), so the cell shows the text; numbers never do.
// TextField is for a cell that is text whatever it reads like (a name, a
// comment): a number there is guarded too (TextGuarded), so it stays text.
class CsvWriter {
public:
    explicit CsvWriter(size_t expectedBytes = 0);
    void Field(std::string_view field) { Put(field, false); }
    void TextField(std::string_view field) { Put(field, true); }
    void EndRow();
    void Row(const CsvRow& row);
    // A whole row at once, field i a text cell when textCells[i].
    void Row(std::span<const std::string_view> fields, std::span<const bool> textCells);
    std::string_view Text() const { return std::string_view(text_.data(), used_); }
    std::string Take() {
        text_.resize(used_);
        used_ = 0;
        return std::move(text_);
    }

private:
    void Put(std::string_view field, bool textCell);
    // Where the next `n` bytes go; the caller moves used_ past what it wrote.
    char* Room(size_t n) {
        if (text_.size() - used_ < n) Grow(n);
        return text_.data() + used_;
    }
    void Grow(size_t n);

    // The text is text_'s first used_ bytes; the rest is room written over
    // without a length check per byte.
    std::string text_;
    size_t used_ = 0;
    bool rowStarted_ = false;
};

// The whole file as CsvWriter writes it, the headings first.
std::string CsvText(const CsvRow& headings, const std::vector<CsvRow>& rows);


// True when a cell text would be taken for a formula by a spreadsheet: it
// begins with '=', '+', '-', '@', a TAB or a CR and is not a plain number
// ("-800", "1.5"), or it begins with "'" and the rest is such a text (so
// that taking the "'" off again is exact). The writer puts a "'" before it.
bool FormulaGuarded(std::string_view text);
// The same for a text cell: any text that begins with one of those, after
// any "'", plain numbers ("-800") included.
bool TextGuarded(std::string_view text);
// A cell read from a CSV file without the "'" the writer put before such a
// text; any other text as it is. WithoutTextGuard for a text cell.
std::string_view WithoutFormulaGuard(std::string_view cell);
std::string_view WithoutTextGuard(std::string_view cell);

// A money text as a spreadsheet sums it: "\12,345" and "-\800" become "12345"
// and "-800" (the backslash or yen sign and the grouping commas go).
std::string PlainAmount(std::string_view shown);
// The same without a string of its own: `shown` itself when nothing goes,
// else the text made in `scratch`.
std::string_view PlainAmount(std::string_view shown, std::string& scratch);

// ---- reading -------------------------------------------------------------------

enum class CsvEncoding { Utf8, Utf8WithMark, Cp932, Utf16 };

// The file's text in UTF-8: a UTF-8 or UTF-16 byte-order mark says what it is;
// without one, UTF-16 is told by its zero bytes (every other byte of ASCII
// text), bytes that are valid UTF-8 are taken as UTF-8 and anything else as
// code page 932 (what Excel writes on a Japanese Windows). The mark is dropped.
std::string DecodeCsvBytes(std::string_view bytes, CsvEncoding& encoding);
// The same without a copy of a file that is UTF-8 already: a view of `bytes`,
// or of `converted` when the text had to be converted.
std::string_view DecodeCsvBytes(std::string_view bytes, CsvEncoding& encoding, std::string& converted);

// One record: the line of the file it begins on (1-based; a quoted field
// with line breaks makes a record span several lines) and its fields, which
// CsvSplit keeps.
struct CsvRecord {
    int32_t line = 0;
    uint32_t first = 0;  // index of its first field in CsvSplit
    uint32_t count = 0;
};

// The records of a file. The fields' texts live one after the other in one
// buffer, so a file of tens of thousands of rows costs a handful of allocations.
struct CsvSplit {
    char delimiter = ',';
    std::vector<CsvRecord> records;  // empty lines are skipped
    // When the text could not be split: the line and what is wrong there.
    int32_t errorLine = 0;
    std::string error;
    bool ok() const { return error.empty(); }

    // Field i of a record; "" past its last field.
    std::string_view Field(const CsvRecord& r, size_t i) const {
        if (i >= r.count) return std::string_view();
        const Span& s = spans[r.first + i];
        return std::string_view(texts).substr(s.at, s.length);
    }
    CsvRow Fields(const CsvRecord& r) const {
        CsvRow row;
        for (size_t i = 0; i < r.count; ++i) row.emplace_back(Field(r, i));
        return row;
    }

    struct Span {
        uint32_t at = 0;
        uint32_t length = 0;
    };
    std::string texts;
    std::vector<Span> spans;
};

// Comma or TAB: whichever the first line holds more of (outside quotes).
char GuessDelimiter(std::string_view text);

// Splits UTF-8 text into records. Unquoted fields lose their surrounding
// blanks; a quoted field keeps everything between its quotes. A quote left
// open, or a quote inside an unquoted field or right after a closing quote,
// stops the split with the line it happened on.
CsvSplit SplitCsv(std::string_view text, char delimiter);

inline constexpr const char* kCsvQuoteOpen = "引用符（\"）が閉じられていません。";
inline constexpr const char* kCsvQuoteMisplaced = "引用符（\"）の位置が正しくありません。";
inline constexpr const char* kCsvOutOfMemory = kOutOfMemory;

}  // namespace storage
