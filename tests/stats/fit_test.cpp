// The least-squares prediction and the advice screen.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "stats/fit.h"
#include "stats/screens.h"
#include "stats/tables.h"
#include "tests/stats/recording.h"

namespace {

using stats_test::RecordingPacer;
using stats_test::RecordingSurface;

// Independent oracle: the least-squares cubic by Householder QR in long
// double, evaluated at e; with fewer than four points the polynomial of
// degree m - 1 through them (Lagrange).
long double OracleFit(const std::vector<double>& x, const std::vector<double>& y, double e) {
    const size_t m = x.size();
    // With fewer than four points a cubic is not fixed by the data, so the oracle takes the
    // polynomial of degree m - 1 through every point; m = 0 leaves the sum at 0.
    if (m < 4) {
        long double sum = 0;
        for (size_t i = 0; i < m; ++i) {
            long double term = y[i];
            for (size_t j = 0; j < m; ++j) {
                // Each Lagrange term is y_i times the product of (e - x_j)/(x_i - x_j). For
                // (0,100) and (1,300) at e = 2 this gives -100 + 600 = 500, the value the
                // small-case test expects.
                if (j != i) term *= (e - x[j]) / (long double)(x[i] - x[j]);
            }
            sum += term;
        }
        return sum;
    }
    // Each row is the augmented row [1, x, x², x³ | y], so the same reflections that make the
    // Vandermonde columns triangular carry y along with them.
    std::vector<std::array<long double, 5>> a(m);
    for (size_t i = 0; i < m; ++i) {
        long double p = 1;
        for (int k = 0; k < 4; ++k) {
            a[i][size_t(k)] = p;
            p *= x[i];
        }
        a[i][4] = y[i];
    }
    for (size_t k = 0; k < 4; ++k) {
        long double norm = 0;
        for (size_t i = k; i < m; ++i) norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        // The sign of alpha is opposite to that of a[k][k], so a[k][k] - alpha adds two magnitudes
        // instead of cancelling.
        const long double alpha = a[k][k] > 0 ? -norm : norm;
        std::vector<long double> v(m, 0);
        v[k] = a[k][k] - alpha;
        for (size_t i = k + 1; i < m; ++i) v[i] = a[i][k];
        long double vv = 0;
        for (size_t i = k; i < m; ++i) vv += v[i] * v[i];
        // vv is zero only when column k is already zero from row k down; skipping then avoids
        // dividing by zero.
        if (vv == 0) continue;
        for (size_t c = k; c < 5; ++c) {
            long double dot = 0;
            for (size_t i = k; i < m; ++i) dot += v[i] * a[i][c];
            // Applies the reflection I - 2vvᵀ/(vᵀv) to columns k..4 of rows k..m-1, which zeroes
            // column k below the diagonal.
            for (size_t i = k; i < m; ++i) a[i][c] -= 2 * dot / vv * v[i];
        }
    }
    long double coef[4];
    // Back substitution on the upper 4 x 4 triangle. Rows 4 and below hold only the residual,
    // which least squares leaves out. With distinct x values and m ≥ 4 no diagonal entry is zero.
    for (int k = 3; k >= 0; --k) {
        long double s = a[size_t(k)][4];
        for (int c = k + 1; c < 4; ++c) s -= a[size_t(k)][size_t(c)] * coef[c];
        coef[k] = s / a[size_t(k)][size_t(k)];
    }
    // Evaluates c0 + c1·e + c2·e² + c3·e³ with a running power of e.
    long double v = 0, p = 1;
    for (int k = 0; k < 4; ++k) {
        v += coef[k] * p;
        p *= e;
    }
    return v;
}

TEST(FitAndPredict, AgreesWithAnIndependentLeastSquaresSolve) {
    // The fixed seed keeps the 200 trials repeatable. m cycles through 1..20, so each size, the
    // Lagrange sizes 1..3 included, is tried ten times.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> amount(-50000, 50000);
    for (int trial = 0; trial < 200; ++trial) {
        const int m = 1 + trial % 20;
        std::vector<double> x(static_cast<size_t>(m)), y(static_cast<size_t>(m));
        double run = 0;
        for (int i = 0; i < m; ++i) {
            x[size_t(i)] = i;
            // y is a running total of random amounts, like a cumulative balance. It is fitted at x
            // = 0..m-1 and predicted one step past the end, at e = m.
            run += amount(rng);
            y[size_t(i)] = run;
        }
        const int64_t got = stats::FitAndPredict(x.data(), y.data(), m, m);
        const long double want = OracleFit(x, y, m);
        // FitAndPredict returns a whole number, so agreement within one is all that is asked.
        EXPECT_NEAR(double(got), double(want), 1.0) << "m=" << m << " trial " << trial;
    }
}

TEST(FitAndPredict, ExactCubicsAndTheSmallCases) {
    const double x[5] = {0, 1, 2, 3, 4};
    double y[5];
    // y is an exact cubic, so the fit reproduces it: at 5 it gives 7 - 15 + 50 - 125 = -83.
    for (int i = 0; i < 5; ++i) y[i] = 7 - 3 * i + 2 * i * i - i * i * i;
    EXPECT_EQ(stats::FitAndPredict(x, y, 5, 5), 7 - 15 + 50 - 125);
    const double line[4] = {0, 1000, 2000, 3000};
    // Four points on y = 1000x predict 4000 at x = 4.
    EXPECT_EQ(stats::FitAndPredict(x, line, 4, 4), 4000);
    const double one[1] = {1234};
    EXPECT_EQ(stats::FitAndPredict(x, one, 1, 1), 1234);  // a constant
    const double two[2] = {100, 300};
    EXPECT_EQ(stats::FitAndPredict(x, two, 2, 2), 500);  // the straight line through both
    const double three[3] = {0, 100, 400};
    EXPECT_EQ(stats::FitAndPredict(x, three, 3, 3), 900);  // the parabola through all three
    // With m = 0 there is nothing to fit and the result is 0.
    EXPECT_EQ(stats::FitAndPredict(x, y, 0, 3), 0);
}

TEST(PredictNextAmount, CasesAndTheLastTwentyTotals) {
    struct Case {
        std::vector<int64_t> cum;
        int64_t want;
    };
    const Case cases[] = {
        {{0}, 0},
        {{0, 1000, 2000, 3000}, 200},      // (4000 - 3000) / 4 = 250, cut to hundreds
        {{0, -1000, -2000, -3000}, -200},  // cut towards zero, as for a gain
        {{0, 40}, 0},
    };
    // For {0, 40} the predicted rise of 40 stays under a hundred after the division, so it is cut
    // to 0. {0} alone also predicts 0.
    for (const Case& k : cases) EXPECT_EQ(stats::PredictNextAmount(k.cum), k.want);

    // 30 plays: only totals 11..30 enter (x 0..19, evaluated at 20). The early
    // totals are wild; the last twenty rise by 2000 a play.
    std::vector<int64_t> cum(31);
    for (int i = 0; i <= 10; ++i) cum[size_t(i)] = (i % 2 ? 1 : -1) * 900'000'000LL;
    // Totals 11..30 run from 5000 to 43000, so the cubic through them is exact and predicts 45000.
    // The step of 2000 over the last total, divided by 4 as above, gives 500. Had the ±900,000,000
    // totals entered the fit, the result would be far from this.
    for (int i = 11; i <= 30; ++i) cum[size_t(i)] = 5000 + 2000 * (i - 11);
    EXPECT_EQ(stats::PredictNextAmount(cum), 500);
}

TEST(AdviceLines, PredictionAndEncouragement) {
    EXPECT_EQ(stats::AdviceLines(1, 200), (std::array<std::string, 4>{"グラフから推測すると次は、", "\\200円",
                                                                      "勝つと思うわ。", "（最小２乗法で予測）"}));
    // A predicted amount of 0 is spoken of as a win.
    EXPECT_EQ(stats::AdviceLines(1, 0)[2], "勝つと思うわ。");
    // Negative amounts put the minus before the yen sign and keep the thousands separators.
    EXPECT_EQ(stats::AdviceLines(1, -1200)[1], "-\\1,200円");
    EXPECT_EQ(stats::AdviceLines(1, -1200)[2], "負けると思うわ。");
    EXPECT_EQ(stats::AdviceLines(2, 500),
              (std::array<std::string, 4>{"", "これからも「Ledgo」を", "応援してね。", ""}));
}

TEST(DrawAdvice, AlternatesPredictionAndEncouragementAndStartsOverAtZero) {
    // Three plays that each win 1000 give totals {0, 1000, 2000, 3000}, the case above that
    // predicts 200.
    const auto cum =
        stats::BuildCumulative({PlayRecord{1999, 7, 20, 0, 1000, 0, 0, ""}, PlayRecord{1999, 7, 21, 0, 1000, 0, 0, ""},
                                PlayRecord{1999, 7, 22, 0, 1000, 0, 0, ""}});
    int32_t turn = 0;
    std::vector<std::string> shown;
    // The presses draw prediction, encouragement, prediction in turn. texts[2] is the second of
    // the four advice lines, after the header at texts[0].
    for (const char* want : {"\\200円", "これからも「Ledgo」を", "\\200円"}) {
        RecordingSurface s;
        RecordingPacer pace(s);
        stats::DrawAdvice(s, pace, turn, cum);
        EXPECT_EQ(s.texts[2].text, want);
        EXPECT_EQ(s.picture, "Neichan");
        shown.push_back(s.texts[2].text);
        if (shown.size() == 1) {
            // Waits are logged in tenths of a second, so "wait 3" is 0.3 s.
            EXPECT_EQ(s.log, (std::vector<std::string>{"clear", "no picture", "wait 3", "picture Neichan", "chime",
                                                       "wait 3", "text ｱﾄﾞﾊﾞｲｽ", "chime", "wait 3",
                                                       "text グラフから推測すると次は、", "text \\200円",
                                                       "text 勝つと思うわ。", "text （最小２乗法で予測）", "chime"}));
            EXPECT_EQ(s.texts[0].x, 1300);
            EXPECT_EQ(s.texts[0].size, 22);
            EXPECT_EQ(s.texts[0].colour, stats::kRed);
            for (size_t i = 1; i <= 4; ++i) {
                EXPECT_EQ(s.texts[i].x, 1100);
                // The four advice lines stand 300 twips apart, from y = 900 down to 1800.
                EXPECT_EQ(s.texts[i].y, int32_t(600 + 300 * i));
                EXPECT_EQ(s.texts[i].size, 10);
            }
        }
    }
    // A refresh puts the turn back to 0: the next press predicts again.
    turn = 0;
    RecordingSurface s;
    RecordingPacer pace(s);
    stats::DrawAdvice(s, pace, turn, cum);
    EXPECT_EQ(s.texts[2].text, "\\200円");
    // A screen that is stopped before its turn comes leaves the turn alone.
    RecordingSurface t;
    // Wait returns false at the second wait, before any advice line is drawn. The call at 229 has
    // already moved the turn to 1, and it stays there.
    RecordingPacer stop(t, 1);
    stats::DrawAdvice(t, stop, turn, cum);
    EXPECT_EQ(turn, 1);
}

TEST(DrawAdvice, NoPlayPredictsZeroAsAWin) {
    int32_t turn = 0;
    RecordingSurface s;
    RecordingPacer pace(s);
    // With no play the cumulative series and the prediction are both 0, and 0 reads as a win.
    stats::DrawAdvice(s, pace, turn, stats::BuildCumulative({}));
    EXPECT_NE(s.FindText("\\0円"), nullptr);
    EXPECT_NE(s.FindText("勝つと思うわ。"), nullptr);
}

}  // namespace
