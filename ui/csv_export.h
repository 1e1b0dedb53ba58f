// Writing a table the player sees to a CSV file: the save dialog (starting in
// the working folder with "<player>_yyyymmdd.csv" suggested), the file, and a
// message when it could not be written. Shared by every window that exports;
// no Qt, only the services.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "storage/csv.h"
#include "storage/save.h"
#include "ui/services.h"

namespace ui {

inline constexpr const char* kCsvExportCaption = "CSVファイルに書き出し";
inline constexpr const char* kCsvFilter = "CSVファイル (*.csv);;すべてのファイル (*)";
inline constexpr const char* kNothingToExport = "書き出す成績がありません。";

// "<player>_yyyymmdd.csv" for today; "Ledgo_..." when no player is open.
std::string SuggestedCsvName(const std::string& player, Clock& clock);

// Asks for the file and writes the text `makeText` gives (storage::CsvText)
// through the atomic write. False when the user cancelled or the file could
// not be written (the player was told).
bool ExportCsv(Services& services, const std::string& player, const std::function<std::string()>& makeText,
               storage::Disk& disk = storage::RealDisk());
// The same for a table of headings and rows.
bool ExportCsv(Services& services, const std::string& player, const storage::CsvRow& headings,
               const std::vector<storage::CsvRow>& rows, storage::Disk& disk = storage::RealDisk());

}  // namespace ui
