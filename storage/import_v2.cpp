#include "storage/import_v2.h"

#include "storage/cp932.h"
#include "storage/field_reader.h"
#include "storage/file_io.h"
#include "storage/user_file.h"

namespace storage {
namespace {

bool ReadDecoded(const std::string& path, std::string& text) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    text = Cp932ToUtf8(bytes);
    return true;
}

}  // namespace

bool ReadOldNames(const std::string& path, std::array<std::string, 5>& names) {
    for (std::string& n : names) n.clear();
    std::string text;
    if (!ReadDecoded(path, text)) return false;
    FieldReader reader(text);
    Field f;
    for (std::string& name : names) {
        int32_t unused = 0;
        if (!reader.Next(f) || !ReadNumber(f, unused)) return false;
        if (!reader.Next(f)) return false;
        name.assign(f.value);
    }
    return true;
}

bool ReadOldPlays(const std::string& path, std::vector<OldPlay>& plays) {
    plays.clear();
    std::string text;
    if (!ReadDecoded(path, text)) return false;
    FieldReader reader(text);
    Field f;
    while (reader.Next(f)) {
        // A blank line where a record would begin (the end of the file often
        // has one) is no record.
        if (f.emptyLine) continue;
        OldPlay p;
        if (!ReadNumber(f, p.user)) return false;
        if (!reader.Next(f) || !ReadNumber(f, p.year)) return false;
        if (!reader.Next(f) || !ReadNumber(f, p.month)) return false;
        if (!reader.Next(f) || !ReadNumber(f, p.day)) return false;
        if (!reader.Next(f) || !ReadNumber(f, p.toushi)) return false;
        if (!reader.Next(f) || !ReadNumber(f, p.kaishuu)) return false;
        plays.push_back(p);
    }
    return true;
}

std::string ImportedUserText(const std::vector<OldPlay>& plays, int32_t user) {
    // A new user's file whose "<Data>" section, written as the save writes
    // it, holds the user's plays without store, machine or comment.
    Data data;
    for (const OldPlay& p : plays) {
        if (p.user == user) data.DataWrite(p.year, p.month, p.day, p.toushi, p.kaishuu, 0, 0, "");
    }
    std::string text = NewUserText();
    text.resize(text.rfind(kDataLabel));
    return text + PlaysSectionText(data);
}

}  // namespace storage
