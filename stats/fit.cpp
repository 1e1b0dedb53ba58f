/*
 * Predicts the next change of a cumulative amount by fitting a cubic polynomial with least squares
 * to its latest points, at most twenty, and evaluating the curve one step past the last.
 * FitAndPredict builds and solves the normal equations; PredictNextAmount chooses the points,
 * takes the step and rounds it. Also supplies the advice text and the turn that alternates it.
 */
#include "stats/fit.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace stats {

namespace {

int64_t ToWhole(double v) { return ClampInt64(v); }

}  // namespace

int64_t FitAndPredict(const double* x, const double* y, int32_t m, double e) {
    // S[k] sums x^k for k up to 6 and T[k] sums x^k·y for k up to 3; the normal matrix takes its
    // entries from S[r + c].
    double S[7] = {};
    double T[4] = {};
    for (int32_t i = 0; i < m; ++i) {
        double p = 1.0;  // x^k, with 0^0 = 1
        for (int k = 0; k <= 6; ++k) {
            S[k] += p;
            if (k <= 3) T[k] += p * y[i];
            p *= x[i];
        }
    }
    double A[4][5];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) A[r][c] = S[r + c];
        A[r][4] = T[r];
    }
    // Gauss-Jordan without row exchanges. A pivot that is zero, or zero but
    // for rounding (its row was a combination of the rows above), clears its
    // row so that no coefficient is made up from rounding noise.
    for (int q = 0; q < 4; ++q) {
        const double pivot = A[q][q];
        // The tolerance grows with the diagonal's sum S[2q], and is never below 1e-9.
        const double scale = std::max(S[2 * q], 1.0);
        const bool vanished = std::fabs(pivot) <= scale * 1e-9;
        for (int c = q; c < 5; ++c) A[q][c] = vanished ? 0.0 : A[q][c] / pivot;
        for (int r = 0; r < 4; ++r) {
            if (r == q) continue;
            const double f = A[r][q];
            for (int c = q; c < 5; ++c) A[r][c] -= f * A[q][c];
        }
    }
    double value = 0.0;
    double p = 1.0;
    for (int k = 0; k < 4; ++k) {
        value += A[k][4] * p;
        p *= e;
    }
    // Clamped into int64 by ClampInt64, so a huge fitted value cannot overflow.
    return ToWhole(value);
}

int64_t PredictNextAmount(const std::vector<int64_t>& cumulative) {
    // No data gives a prediction of 0.
    if (cumulative.empty()) return 0;
    const int32_t n = int32_t(cumulative.size()) - 1;
    double x[20];
    double y[20];
    int32_t m;
    if (n + 1 < 20) {
        m = n + 1;
        for (int32_t i = 0; i < m; ++i) {
            x[i] = i;
            y[i] = double(cumulative[size_t(i)]);
        }
    } else {
        m = 20;
        for (int32_t i = 0; i < 20; ++i) {
            x[i] = i;
            y[i] = double(cumulative[size_t(n - 19 + i)]);
        }
    }
    // The x values are 0 to m - 1, so e = m evaluates the curve at the next index.
    const int64_t v = FitAndPredict(x, y, m, m);
    const int64_t step = ToWhole(double(v) - double(cumulative[size_t(n)]));
    const int64_t quarter = ToWhole(double(step) / 4.0);
    // Example: a step of -1000 gives a quarter of -250, and -250 / 100 * 100 is -200.
    return quarter / 100 * 100;  // C++ division cuts towards zero
}

std::array<std::string, 4> AdviceLines(int32_t turn, int64_t predicted) {
    // Turn 2 shows the cheering lines; every other turn shows the prediction.
    if (turn == 2) return {"", "これからも「Ledgo」を", "応援してね。", ""};
    return {"グラフから推測すると次は、", FormatNumber(predicted, kBalancePattern) + "円",
            std::string(predicted < 0 ? "負けると" : "勝つと") + "思うわ。", "（最小２乗法で予測）"};
}

int32_t NextAdviceTurn(int32_t turn) {
    const int32_t next = turn + 1;
    // Turn 1 is followed by 2, and 2 by 1; 0 or a negative turn gives 1.
    return next > 2 || next < 1 ? 1 : next;
}

}  // namespace stats
