// The screens of the statistics window's drawing surface. Each one clears the
// surface, then draws step by step with a chime and a pause between steps.
#pragma once

#include <array>
#include <cstdint>

#include "core/records.h"
#include "core/selection.h"
#include "stats/tables.h"
#include "ui/drawing_surface.h"

namespace stats {

// Sound and pause between the steps of a screen.
class ScreenPacer {
public:
    virtual ~ScreenPacer() = default;
    // The statistics chime (sound kind 2).
    virtual void Chime() = 0;
    // Pauses while the window keeps handling events. False when the screen
    // must stop at once: another screen took over or the window closed. The
    // screen then touches nothing, not even the figures it was drawing from.
    virtual bool Wait(double seconds) = 0;
};

inline constexpr uint32_t kBlack = ui::Rgb(0, 0, 0);
inline constexpr uint32_t kRed = ui::Rgb(255, 0, 0);
inline constexpr uint32_t kBlue = ui::Rgb(0, 0, 255);
inline constexpr uint32_t kGreen = ui::Rgb(0, 128, 0);

// Name of the advice character picture on the surface.
inline constexpr const char* kAdvicePicture = "Neichan";

// The results screen from the summary as it stands when each line is drawn.
// Its callers have removed the background picture.
void DrawResults(ui::DrawingSurface& s, ScreenPacer& pace, const SummaryTexts& summary);
// The balance line of the results screen: padded to 13 characters, then "円".
std::string ResultsBalanceLine(const std::string& kachikin);

// The plot frame and the scales of the graph for a surface size.
struct GraphFrame {
    double top = 700, left = 600, bottom = 0, right = 0;
    double vscale = 0, hscale = 0;
    int64_t max = 0;
    double X(int32_t i) const { return left + hscale * i; }
    double Y(int64_t v) const { return top + vscale * double(max - v); }
};
GraphFrame MakeGraphFrame(int32_t width, int32_t height, const CumulativeSeries& cum);
void DrawGraph(ui::DrawingSurface& s, ScreenPacer& pace, const CumulativeSeries& cum);

enum class RankingScreen { BestStores, WorstStores, BestMachines, WorstMachines };
// One of the four store and machine rankings; names from the matching master list.
void DrawRankingScreen(ui::DrawingSurface& s, ScreenPacer& pace, RankingScreen which,
                       const std::array<RankPlace, 5>& places, const SMData& names);
void DrawWeekdayScreen(ui::DrawingSurface& s, ScreenPacer& pace, const WeekdayRanking& rank);

// The advice screen; advances `adviceTurn` (1 prediction, 2 encouragement).
void DrawAdvice(ui::DrawingSurface& s, ScreenPacer& pace, int32_t& adviceTurn, const CumulativeSeries& cum);

}  // namespace stats
