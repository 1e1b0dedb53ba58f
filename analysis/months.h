// A year and month, and the short texts the chart and the calendar of the
// analysis window share. Money texts carry their backslash like every money
// text of the program; the widgets show it as the yen sign.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis_tables.h"
#include "core/calendar.h"

namespace analysis {

using ::YearMonth;

// "N戦 (W勝 L敗 D分)"
std::string RecordText(const GroupStats& g);
// "回収率 95.0%", "回収率 --" without investment.
std::string PayoutRateText(const GroupStats& g);

}  // namespace analysis
