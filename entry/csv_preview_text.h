// The texts of the CSV preview, without widgets: what the file is, how many
// plays it adds, which columns are read, the names the lists gain and a line
// per problem.
#pragma once

#include <string>

#include "storage/csv_import.h"

namespace entry {

// Rows the preview's table shows at most.
inline constexpr int kPreviewRows = 100;

struct CsvPreviewTexts {
    std::string file;      // "ファイル: a.csv（UTF-8（BOM付き）・カンマ区切り）"
    std::string summary;   // "120件の成績を入力表の最後に追加します。…"
    std::string same;      // how many plays are there already, "" when none
    std::string columns;   // "読み込む列: …" and "読み込まない列: …"
    std::string newNames;  // one line per list, "" when nothing is new
    std::string problems;  // one line per note, "" when there are none
};

// The check box that takes the plays marked `same` too.
inline constexpr const char* kWithSameText = "同じ成績も読み込む";
// The mark of such a play in the preview's table.
inline constexpr const char* kSameMark = "重複";

// `withSame`: whether the plays marked `same` are counted in.
CsvPreviewTexts PreviewTexts(const storage::CsvImport& imported, const std::string& path, bool withSame = false);

}  // namespace entry
