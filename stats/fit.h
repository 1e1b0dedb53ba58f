// The advice's prediction: a cubic least-squares fit to the recent running
// balance, extrapolated by one step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stats {

// Fits y = a0 + a1 x + a2 x^2 + a3 x^3 to m points (m <= 20 in use, any m
// works) through the normal equations and returns the fitted value at e,
// rounded (halves to even) and kept inside +-2^53. With fewer than four
// points (or points that fix no cubic) the lowest-degree curve through them
// is taken: a pivot that vanishes turns its row into zeros.
int64_t FitAndPredict(const double* x, const double* y, int32_t m, double e);

// The predicted change of the running total after the last play, as shown:
// a quarter of the fitted step, rounded, then cut to whole hundreds towards 0.
int64_t PredictNextAmount(const std::vector<int64_t>& cumulative);

// The four lines of the advice for a turn (1 prediction, 2 encouragement).
std::array<std::string, 4> AdviceLines(int32_t turn, int64_t predicted);

// The turn after `turn`: 1, 2, 1, 2, ...
int32_t NextAdviceTurn(int32_t turn);

}  // namespace stats
