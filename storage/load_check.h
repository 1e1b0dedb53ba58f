// Whether a load lost anything: what was read is written back in memory (the
// save's own bytes) and compared, line by line, with the file as it was.
//
// Forms the writers themselves write or the readers accept by design are no
// loss and pass:
// - any line end (CR LF, a lone LF or a lone CR), also none after the last line;
// - blank lines (spaces only) between sections and among the plays;
// - a "<States>" section without its closing empty line (a new user's file),
//   holding any keys in any order, as long as every line is "key",number;
// - sections missing from the file (the write-back adds them, nothing is lost)
//   and a file that ends part-way, after its last line was read whole;
// - sections this program adds after "<MachineData>" and before "<Data>": a
//   header line "<Name>", lines of numbers and quoted strings (no quote, no
//   section name inside), an empty line at the end. Their own readers check
//   what they hold; here only their shape counts, so a new section needs no
//   change to this check.
// Everything else is damage: the first line of the file where the write-back
// differs, what is on it, and what kind of damage it looks like. A file that
// is the write-back byte for byte is taken as it is, without the line by line
// comparison (which accepts every file the writers write).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace storage {

enum class DamageKind {
    kNone,
    kQuoteOpen,      // a quoted field runs across a line end, which the writers never write
    kQuotedHeader,   // a section name in double quotes, which readers take for text
    kNotNumbers,     // a play row with something other than a whole number in a number field
    kFewerPlays,     // the "<Data>" section has more lines than plays were read from it
    kUnexpected,     // any other line the writers would not have written there
};

struct Damage {
    DamageKind kind = DamageKind::kNone;
    int32_t line = 0;  // 1-based line of the file
    std::string seen;  // that line as UTF-8, cut to a readable length
    int32_t dataLines = 0;  // kFewerPlays: the lines of the "<Data>" section
    int32_t field = 0;      // kNotNumbers: the first field (1-based) that is no whole number
    std::string fieldText;  // and what it holds, as UTF-8, cut like `seen`
    bool found() const { return kind != DamageKind::kNone; }
};

// Compares the file's text with the save's bytes (CP932) of what was read from
// it. `fileIsCp932`: the file text is CP932 bytes; otherwise it is UTF-8 (a
// ledger another program re-saved so). Lines compare as text, so two CP932
// byte forms of one character are the same line, while a byte that is no
// character, or a character the file cannot hold, is a difference.
Damage FindDamage(std::string_view fileText, bool fileIsCp932, std::string_view writtenBytes);

// True for a line "<Name>" (letters, digits and '_' between the brackets):
// the shape of every section header.
bool IsHeaderLine(std::string_view line);

}  // namespace storage
