/*
 * Builds every text of the CSV preview from a CsvImport and the file's path, with no widgets
 * involved. It gives the file name with its format, how many plays will be appended, how many are
 * already there, which columns are read, the names each list gains and the problem lines. The
 * result depends only on the import, the path and withSame, so the dialog calls it again when the
 * check box changes.
 */
#include "entry/csv_preview_text.h"

#include "core/text.h"

namespace entry {
namespace {

// Separator only between items; an empty list gives "".
std::string Joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const std::string& s : items) {
        if (!out.empty()) out += separator;
        out += s;
    }
    return out;
}

// Two new stores with Ids 5 and 12 give "新しい店（2件）: 005 …、012 …"; no entries gives "", so the line
// is left out.
std::string NewNames(const char* what, const std::vector<MasterRecord>& added) {
    if (added.empty()) return std::string();
    std::string out = std::string("新しい") + what + "（" + std::to_string(added.size()) + "件）: ";
    for (size_t i = 0; i < added.size(); ++i) {
        if (i > 0) out += "、";
        out += FormatNumber(added[i].DId, kThreeDigits) + " " + added[i].DName;
    }
    return out;
}

}  // namespace

CsvPreviewTexts PreviewTexts(const storage::CsvImport& imported, const std::string& path, bool withSame) {
    CsvPreviewTexts t;
    // Only '/' parts the path; without one, the whole path is shown.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    t.file = "ファイル: " + name + "（" + storage::DescribeFormat(imported.encoding, imported.delimiter) + "）";

    // 120 plays with 20 marked same give 100 unchecked and 120 checked.
    const size_t n = imported.plays.size() - (withSame ? 0 : imported.samePlays);
    if (n == 0) {
        t.summary = "追加できる成績がありません。";
    } else {
        t.summary = FormatNumber(int64_t(n), kGroupedPattern) +
                    "件の成績を入力表の最後に追加します。入力画面のOKで日付順に並べて保存されます。";
        // With 150 plays to add, the note says the table holds the first 100.
        if (n > size_t(kPreviewRows)) {
            t.summary += "（下の表は最初の" + std::to_string(kPreviewRows) + "件）";
        }
    }

    if (imported.samePlays > 0) {
        t.same = FormatNumber(int64_t(imported.samePlays), kGroupedPattern) +
                 "件は入力表にある成績か、このファイルの前の行と同じです（表では「" + kSameMark + "」）。" +
                 (withSame ? "同じ成績も読み込みます。"
                           : std::string("読み込みません。読み込むときは「") + kWithSameText + "」にチェックを付けて下さい。");
    }

    t.columns = "読み込む列: " + Joined(imported.usedColumns, "、");
    if (!imported.ignoredColumns.empty()) t.columns += "\n読み込まない列: " + Joined(imported.ignoredColumns, "、");

    const std::string stores = NewNames("店", imported.newStores);
    const std::string machines = NewNames("台", imported.newMachines);
    const std::string kinds = NewNames("種別", imported.newKinds);
    t.newNames = stores;
    // One line per list that gained names, with no leading newline.
    if (!machines.empty()) t.newNames += (t.newNames.empty() ? "" : "\n") + machines;
    if (!kinds.empty()) t.newNames += (t.newNames.empty() ? "" : "\n") + kinds;
    // The closing line names the kind list only when kinds were added.
    if (!kinds.empty()) {
        t.newNames += "\nOKで店・台・種別のリストに登録します。";
    } else if (!t.newNames.empty()) {
        t.newNames += "\nOKで店・台のリストに登録します。";
    }

    for (const storage::CsvNote& note : imported.notes) {
        if (!t.problems.empty()) t.problems += "\n";
        t.problems += std::to_string(note.line) + "行目: " + note.text;
    }
    // notes can hold fewer entries than noteCount; the rest is given as a single "ほか N件" count.
    if (imported.noteCount > imported.notes.size()) {
        t.problems += "\nほか" + std::to_string(imported.noteCount - imported.notes.size()) + "件";
    }
    return t;
}

}  // namespace entry
