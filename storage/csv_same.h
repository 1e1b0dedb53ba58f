// Plays of a CSV file that are already there: a file read a second time must
// not double the ledger without a word.
#pragma once

#include <cstddef>
#include <vector>

#include "core/records.h"
#include "storage/csv_import.h"

namespace storage {

// Marks (CsvPlay::same) every play of the file equal in date, amounts, store,
// machine and comment to a play of `ledger` or to an earlier play of the file,
// and returns how many there are (also kept in CsvImport::samePlays).
size_t MarkSamePlays(CsvImport& imported, const std::vector<PlayRecord>& ledger);

}  // namespace storage
