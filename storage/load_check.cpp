#include "storage/load_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/text.h"
#include "storage/cp932.h"
#include "storage/field_reader.h"
#include "storage/user_file.h"

namespace storage {
namespace {

constexpr size_t kSeenCharacters = 60;

// Lines of a text with any line end; the numbers count from 1.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        size_t end = pos_;
        while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
        line = text_.substr(pos_, end - pos_);
        if (end < text_.size()) end += (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1;
        pos_ = end;
        ++number_;
        return true;
    }
    // The next line without taking it.
    bool Peek(std::string_view& line) const {
        Lines copy = *this;
        return copy.Next(line);
    }
    int32_t Number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int32_t number_ = 0;
};

bool IsBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

bool IsInteger(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    if (s.empty() || s.size() > 10) return false;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A number as the added sections may write it: an integer, maybe with decimals.
bool IsNumber(std::string_view s) {
    const size_t dot = s.find('.');
    if (dot == std::string_view::npos) return IsInteger(s);
    const std::string_view fraction = s.substr(dot + 1);
    if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return IsInteger(s.substr(0, dot));
}

// A quoted text as the writers write it: no quote inside, no section name.
bool IsQuotedText(std::string_view s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    const std::string_view inner = s.substr(1, s.size() - 2);
    return inner.find('"') == std::string_view::npos && !IsHeaderLine(inner);
}

// Splits at the commas between fields: a field that begins with a double
// quote runs to the next one first, as the readers read it, so a text may
// hold commas (a kind's name does).
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t from = 0;
    for (;;) {
        size_t after = from;
        if (after < line.size() && line[after] == '"') {
            const size_t close = line.find('"', after + 1);
            after = close == std::string_view::npos ? line.size() : close + 1;
        }
        const size_t comma = line.find(',', after);
        fields.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) return fields;
        from = comma + 1;
    }
}

// "key",number as the settings are written; the readers take any key.
bool IsSettingLine(std::string_view line) {
    const size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, comma);
    int64_t v = 0;
    return key.size() > 2 && IsQuotedText(key) && IsInteger(line.substr(comma + 1)) &&
           ParseInteger(line.substr(comma + 1), INT32_MIN, INT32_MAX, v);
}

// A line of a section this program adds: numbers and quoted texts.
bool IsAddedSectionLine(std::string_view line) {
    for (const std::string_view f : Fields(line)) {
        if (!IsNumber(f) && !IsQuotedText(f)) return false;
    }
    return true;
}

bool QuoteLeftOpen(std::string_view line) {
    size_t quotes = 0;
    for (const char c : line) quotes += c == '"';
    return quotes % 2 == 1;
}

bool IsQuotedHeader(std::string_view line) {
    const size_t from = line.find_first_not_of(' ');
    const size_t to = line.find_last_not_of(' ');
    if (from == std::string_view::npos) return false;
    line = line.substr(from, to - from + 1);
    return line.size() > 2 && line.front() == '"' && line.back() == '"' && IsHeaderLine(line.substr(1, line.size() - 2));
}

// The first of a play row's seven number fields (1-based) that is no whole
// number; 0 when they all are.
int32_t NotNumberField(std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    if (f.size() < 8) return 0;  // a row cut short is told by counting rows
    for (size_t i = 0; i < 7; ++i) {
        int64_t v = 0;
        if (!ParseInteger(f[i], INT64_MIN / 2, INT64_MAX / 2, v)) return int32_t(i + 1);
    }
    return 0;
}

// File text for a message: UTF-8, cut to a readable length, on one line.
std::string Readable(std::string_view fileText, bool cp932) {
    std::string text = cp932 ? Cp932ToUtf8(fileText) : std::string(fileText);
    size_t cut = 0;
    size_t characters = 0;
    while (cut < text.size() && characters < kSeenCharacters) {
        cut += std::min(Utf8SequenceLength(static_cast<unsigned char>(text[cut])), text.size() - cut);
        ++characters;
    }
    if (cut < text.size()) {
        text.resize(cut);
        text += "…";
    }
    // Control characters would break the message's lines.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return text;
}

// The save's text, section by section: the body lines of each header.
struct Written {
    std::vector<std::string_view> states, stores, machines, plays;
};

Written SectionsOf(std::string_view bytes) {
    Written w;
    Lines lines(bytes);
    std::string_view line;
    std::vector<std::string_view>* body = nullptr;
    while (lines.Next(line)) {
        if (body == nullptr) {
            if (line == kStatesLabel) body = &w.states;
            if (line == kStoreLabel) body = &w.stores;
            if (line == kMachineLabel) body = &w.machines;
            if (line == kDataLabel) body = &w.plays;
            // Other sections are skipped up to their empty line.
            if (body == nullptr && IsHeaderLine(line)) {
                while (lines.Next(line) && !line.empty()) {
                }
            }
            continue;
        }
        if (line.empty()) {
            body = nullptr;
        } else {
            body->push_back(line);
        }
    }
    return w;
}

class Checker {
public:
    Checker(std::string_view fileText, bool fileIsCp932, std::string_view writtenBytes)
        : file_(fileText), cp932_(fileIsCp932), written_(SectionsOf(writtenBytes)) {}

    Damage Run() {
        // Where the file's sections stand: each at most once, in this order,
        // the added ones only between the machines and the plays.
        enum Stage { kStart, kStates, kStores, kMachines, kData };
        Stage stage = kStart;
        std::string_view line;
        while (file_.Next(line)) {
            if (IsBlank(line)) continue;
            if (!IsHeaderLine(line)) {
                Fail(line, kUnexpected);
                return damage_;
            }
            if (line == kStatesLabel && stage < kStates) {
                stage = kStates;
                if (!States()) return damage_;
            } else if (line == kStoreLabel && stage < kStores) {
                stage = kStores;
                if (!Master(written_.stores)) return damage_;
            } else if (line == kMachineLabel && stage < kMachines) {
                stage = kMachines;
                if (!Master(written_.machines)) return damage_;
            } else if (line == kDataLabel && stage < kData) {
                stage = kData;
                if (!Plays()) return damage_;
            } else if (stage == kMachines && line != kStatesLabel && line != kStoreLabel && line != kMachineLabel &&
                       line != kDataLabel) {
                if (addedLine_ == 0) {
                    addedLine_ = file_.Number();
                    addedHeader_ = line;
                }
                if (!Added()) return damage_;
            } else {
                Fail(line, kUnexpected);
                return damage_;
            }
        }
        // Added sections stand before the plays; without them, what looked
        // like one is something else (a misspelt "<Data>", say).
        if (stage < kData && addedLine_ > 0) {
            damage_.kind = DamageKind::kUnexpected;
            damage_.line = addedLine_;
            damage_.seen = std::string(addedHeader_);
        }
        return damage_;
    }

private:
    bool States() {
        std::string_view line;
        while (file_.Peek(line)) {
            if (IsHeaderLine(line)) return true;  // a new user's file: no empty line before the next section
            file_.Next(line);
            if (IsBlank(line)) return true;
            if (!IsSettingLine(line)) return Fail(line, kUnexpected);
        }
        return true;
    }

    bool Master(const std::vector<std::string_view>& body) {
        std::string_view line;
        for (const std::string_view expected : body) {
            if (!file_.Next(line)) return true;
            if (!Same(line, expected)) return Fail(line, kUnexpected);
        }
        if (!file_.Next(line) || IsBlank(line)) return true;
        return Fail(line, kUnexpected);
    }

    bool Plays() {
        std::string_view line;
        size_t next = 0;
        while (file_.Next(line)) {
            if (IsBlank(line)) continue;
            if (next < written_.plays.size() && Same(line, written_.plays[next])) {
                ++next;
                continue;
            }
            const int32_t field = NotNumberField(line);
            Fail(line, field > 0 ? kNotNumbers : kUnexpected);
            if (damage_.kind == kNotNumbers) {
                damage_.field = field;
                damage_.fieldText = Readable(Fields(line)[size_t(field - 1)], cp932_);
            }
            // Are there more rows than plays? Counted from the first row.
            Lines again = file_;
            int32_t rows = int32_t(next) + 1;
            std::string_view rest;
            while (again.Next(rest)) rows += !IsBlank(rest);
            damage_.dataLines = rows;
            if (damage_.kind == kUnexpected && size_t(rows) > written_.plays.size()) {
                damage_.kind = DamageKind::kFewerPlays;
            }
            return false;
        }
        return true;
    }

    bool Added() {
        std::string_view line;
        while (file_.Next(line)) {
            if (IsBlank(line)) return true;
            if (!IsAddedSectionLine(line)) return Fail(line, kUnexpected);
        }
        return true;
    }

    bool Same(std::string_view fileLine, std::string_view writtenLine) {
        if (cp932_ && fileLine == writtenLine) return true;
        // As text: the written line decoded, and the file's line too when it is CP932.
        Cp932ToUtf8(writtenLine, writtenText_);
        if (!cp932_) return fileLine == writtenText_;
        Cp932ToUtf8(fileLine, fileText_);
        return fileText_ == writtenText_;
    }

    static constexpr DamageKind kUnexpected = DamageKind::kUnexpected;
    static constexpr DamageKind kNotNumbers = DamageKind::kNotNumbers;

    bool Fail(std::string_view line, DamageKind kind) {
        // The plainer causes first: they explain the rest.
        if (QuoteLeftOpen(line)) {
            kind = DamageKind::kQuoteOpen;
        } else if (IsQuotedHeader(line)) {
            kind = DamageKind::kQuotedHeader;
        }
        damage_.kind = kind;
        damage_.line = file_.Number();
        damage_.seen = Readable(line, cp932_);
        return false;
    }

    Lines file_;
    int32_t addedLine_ = 0;  // the first section this program adds, if any
    std::string_view addedHeader_;
    bool cp932_;
    Written written_;
    Damage damage_;
    std::string writtenText_, fileText_;
};

}  // namespace

bool IsHeaderLine(std::string_view line) {
    if (line.size() < 3 || line.front() != '<' || line.back() != '>') return false;
    for (size_t i = 1; i + 1 < line.size(); ++i) {
        const char c = line[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

Damage FindDamage(std::string_view fileText, bool fileIsCp932, std::string_view writtenBytes) {
    // Nearly every load: the file is byte for byte what the save writes, so
    // there is nothing to go through line by line.
    if (fileIsCp932 && fileText == writtenBytes) return Damage();
    return Checker(fileText, fileIsCp932, writtenBytes).Run();
}

}  // namespace storage
