#include "stats/screens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/text.h"
#include "stats/fit.h"
#include "ui/text_fit.h"

namespace stats {

namespace {

int32_t Whole(double v) { return ClampInt32(v); }

struct RankingLook {
    const char* title;
    uint32_t placeColour;
    bool losses;  // count losses ("敗/") instead of wins ("勝/")
};

RankingLook LookOf(RankingScreen which) {
    switch (which) {
        case RankingScreen::BestStores:
            return {"優秀店ﾗﾝｷﾝｸﾞ", kBlue, false};
        case RankingScreen::WorstStores:
            return {"店ﾜｰｽﾄﾗﾝｷﾝｸﾞ", kRed, true};
        case RankingScreen::BestMachines:
            return {"優秀台ﾗﾝｷﾝｸﾞ", kBlue, false};
        case RankingScreen::WorstMachines:
            return {"台ﾜｰｽﾄﾗﾝｷﾝｸﾞ", kRed, true};
    }
    return {"", kBlue, false};
}

std::string Three(int64_t v) { return FormatNumber(v, kAtLeastOneDigit); }

// The names of the rankings start here and keep at least this much room
// (a few characters and "…") before the amount.
constexpr int32_t kNameLeft = 400;
constexpr double kNameRoom = 600;

// Space kept between two texts on a line and between a text and the edge.
constexpr double kGap = 30;

double RightEdge(ui::DrawingSurface& s) { return s.Width() - kGap; }

ui::TextMeasure FaceMeasure(ui::DrawingSurface& s) {
    return [&s](double points, const std::string& text) { return s.FaceTextWidth(int16_t(points), text); };
}

// The laid-out size, or the largest smaller one at which `text` fits `room`.
int16_t FitSize(ui::DrawingSurface& s, const std::string& text, double room, int16_t size) {
    return int16_t(ui::FitPoints(FaceMeasure(s), text, room, size, ui::kSmallestPoints, 1.0));
}

// Text whose left edge stays at x, stepped down until it ends inside the surface.
void DrawFitted(ui::DrawingSurface& s, int32_t x, int32_t y, int16_t size, uint32_t colour, const std::string& text) {
    s.DrawText(x, y, FitSize(s, text, RightEdge(s) - x, size), colour, text);
}

// Where a line made of an amount and the words after it goes: the amount's
// right edge stands at `amountRight`; the laid-out size when the line fits,
// otherwise the largest smaller one at which the amount starts after
// `leftLimit` and the line ends inside the surface. The amount's width at the
// laid-out size is measured in the window's own font, as the layout was made.
struct AmountLine {
    int32_t x;
    int16_t size;
};
AmountLine FitAmountLine(ui::DrawingSurface& s, int16_t size, double amountRight, double leftLimit,
                         const std::string& amount, const std::string& line) {
    const double right = RightEdge(s);
    for (int16_t p = size;; --p) {
        const double w = p == size ? s.TextWidth(amount) : s.FaceTextWidth(p, amount);
        const int32_t x = Whole(amountRight - w);
        if (p <= ui::kSmallestPoints || (x >= leftLimit && ui::Fits(x + s.FaceTextWidth(p, line), right))) {
            return {x, p};
        }
    }
}

// An amount as shown, most exact first: the whole figure, then in 万 and 億
// rounded to 万, then to 億. `whole` is how the whole figure is written.
std::vector<std::string> AmountForms(int64_t v, const std::string& whole) {
    std::vector<std::string> forms{whole};
    const uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    if (mag >= 10000) forms.push_back(ManOkuText(v));
    if (mag >= 100000000) forms.push_back(ManOkuText(v, 100000000));
    return forms;
}

// A line of an amount and the words after it, in the most exact form whose
// size is no less than the figures' least: the form, where and how large.
struct AmountFit {
    std::string amount;
    AmountLine at;
    bool wordsKept = true;  // false: only the amount and "円" fit; the rest is in the tooltip
};
AmountFit FitAmountForms(ui::DrawingSurface& s, int16_t size, double amountRight, double leftLimit, int64_t v,
                         const std::string& whole, const std::string& after) {
    const std::vector<std::string> forms = AmountForms(v, whole);
    for (const std::string& form : forms) {
        const AmountLine at = FitAmountLine(s, size, amountRight, leftLimit, form, form + after);
        if (at.size >= ui::kFigurePoints) return {form, at};
    }
    // At the least size a line may stand further left than its amount's
    // place, as far as the room before it allows, so that it ends inside.
    const double right = RightEdge(s);
    const int16_t least = int16_t(ui::kFigurePoints);
    for (const std::string& form : forms) {
        const double x = std::min(amountRight - s.FaceTextWidth(least, form), right - s.FaceTextWidth(least, form + after));
        if (x >= leftLimit) return {form, {Whole(x), least}};
    }
    // Not even that: the most exact amount that fits alone, the whole line in
    // its tooltip.
    // its tooltip; it may stand right of its place, up to the edge.
    for (const std::string& form : forms) {
        const double w = s.FaceTextWidth(least, form + "円");
        const double x = std::max(leftLimit, std::min(amountRight, right) - w);
        if (ui::Fits(x + w, right) || &form == &forms.back()) return {form, {Whole(x), least}, false};
    }
    return {forms.back(), {Whole(leftLimit), least}, false};
}

// Draws an amount line fitted as above; a shortened figure explains itself.
void DrawAmountLine(ui::DrawingSurface& s, const AmountFit& fit, const std::string& whole,
                    const std::string& after, int32_t y, uint32_t colour) {
    const std::string shown = fit.amount + (fit.wordsKept ? after : std::string("円"));
    s.DrawText(fit.at.x, y, fit.at.size, colour, shown);
    if (shown != whole + after) s.Explain(fit.at.x, y, fit.at.size, shown, whole + after);
}

struct Box {
    double left, top, right, bottom;
    bool Meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

Box TextBox(ui::DrawingSurface& s, int32_t x, int32_t y, int16_t size, const std::string& text) {
    return {double(x), double(y), x + s.FaceTextWidth(size, text), y + s.FaceTextHeight(size)};
}

}  // namespace

std::string ResultsBalanceLine(const std::string& kachikin) {
    const size_t len = Utf8Length(kachikin);
    std::string line = len < 13 ? std::string(13 - len, ' ') : std::string();
    return line + kachikin + "円";
}

void DrawResults(ui::DrawingSurface& s, ScreenPacer& pace, const SummaryTexts& summary) {
    s.Clear();
    DrawFitted(s, 900, 500, 24, kGreen, "成　績");
    pace.Chime();
    if (!pace.Wait(0.5)) return;
    DrawFitted(s, 400, 1200, 12, kBlack, summary.Seiseki);
    pace.Chime();
    if (!pace.Wait(0.3)) return;
    const std::string& k = summary.Kachikin;
    DrawFitted(s, 100, 1500, 24, !k.empty() && k[0] == '-' ? kRed : kBlue, ResultsBalanceLine(k));
    pace.Chime();
}

GraphFrame MakeGraphFrame(int32_t width, int32_t height, const CumulativeSeries& cum) {
    GraphFrame f;
    f.top = 700;
    f.left = 600;
    f.bottom = height - 300;
    f.right = width - 300;
    f.max = cum.max;
    f.vscale = cum.max == cum.min ? 0.0 : (f.bottom - f.top) / double(cum.max - cum.min);
    const int32_t n = cum.Count();
    f.hscale = n == 0 ? 0.0 : (f.right - f.left) / double(n);
    return f;
}

void DrawGraph(ui::DrawingSurface& s, ScreenPacer& pace, const CumulativeSeries& cum) {
    s.Clear();
    s.RemoveBackgroundPicture();
    if (!pace.Wait(0.5)) return;
    DrawFitted(s, 500, 70, 14, kGreen, "収支累積");
    pace.Chime();
    if (!pace.Wait(0.3)) return;

    const GraphFrame f = MakeGraphFrame(s.Width(), s.Height(), cum);
    const int32_t n = cum.Count();
    const float top = float(f.top), left = float(f.left), bottom = float(f.bottom), right = float(f.right);
    const float zero = float(f.Y(0));

    s.SetLineStyle(ui::LineStyle::Solid);
    s.SetLineWidth(1);
    s.Line(left, top - 100, left, bottom + 100, kBlack);
    s.Line(left - 100, zero, right + 50, zero, kBlack);

    // The values of the extremes stand left of the axis, as small as they must.
    std::vector<Box> extremes;
    auto extreme = [&](double y, int64_t v) {
        const std::string whole = FormatNumber(v, kGroupedPattern);
        std::string text;
        int16_t size = 0;
        for (const std::string& form : AmountForms(v, whole)) {
            text = form;
            size = std::max(FitSize(s, text, f.left - kGap - 10, 9), int16_t(ui::kFigurePoints));
            if (ui::Fits(s.FaceTextWidth(size, text), f.left - kGap - 10)) break;
        }
        s.DrawText(10, Whole(y), size, kBlack, text);
        if (text != whole) s.Explain(10, Whole(y), size, text, whole + "円");
        extremes.push_back(TextBox(s, 10, Whole(y), size, text));
    };
    s.SetLineStyle(ui::LineStyle::Dotted);
    if (cum.max != 0) {
        s.Line(left - 100, top, right + 50, top, kBlack);
        extreme(f.top - 100, cum.max);
    }
    if (cum.min != 0) {
        s.Line(left - 100, bottom, right + 50, bottom, kBlack);
        extreme(f.bottom - 50, cum.min);
    }
    s.DrawText(Whole(f.left - 100), Whole(f.top - 300), 9, kBlack, "円");
    DrawFitted(s, Whole(f.right + 50), Whole(f.Y(0) - 70), 9, kBlack, "回");
    // The zero mark gives way to an extreme's value it would run into.
    const Box zeroBox = TextBox(s, Whole(f.left - 200), Whole(f.Y(0) - 70), 9, "0");
    bool zeroFree = true;
    for (const Box& b : extremes) zeroFree = zeroFree && !zeroBox.Meets(b);
    if (zeroFree) s.DrawText(Whole(f.left - 200), Whole(f.Y(0) - 70), 9, kBlack, "0");
    DrawFitted(s, 1800, 70, 14, kBlack, "（全 " + Three(n) + "回）");

    s.SetLineStyle(ui::LineStyle::Solid);
    for (int32_t i = 0; i <= n; ++i) {
        s.Circle(float(f.X(i)), float(f.Y(cum.values[size_t(i)])), 20, kRed);
    }
    s.SetLineWidth(1);
    for (int32_t i = 1; i <= n; ++i) {
        s.Line(float(f.X(i - 1)), float(f.Y(cum.values[size_t(i - 1)])), float(f.X(i)),
               float(f.Y(cum.values[size_t(i)])), kBlue);
    }
    pace.Chime();
}

void DrawRankingScreen(ui::DrawingSurface& s, ScreenPacer& pace, RankingScreen which,
                       const std::array<RankPlace, 5>& places, const SMData& names) {
    const RankingLook look = LookOf(which);
    s.Clear();
    s.RemoveBackgroundPicture();
    if (!pace.Wait(0.5)) return;
    DrawFitted(s, 400, 300, 20, kGreen, look.title);
    pace.Chime();
    if (!pace.Wait(0.4)) return;
    struct Line {
        std::string name, text, whole;  // the line as drawn and as it reads in full
        AmountFit fit;
    };
    auto lineOf = [&](const GroupRow& row) {
        const std::string amount = Money(row.total);
        const std::string count = look.losses ? Three(row.losses) + "敗/" : Three(row.wins) + "勝/";
        const std::string after = "円(" + count + Three(row.Games()) + "戦)";
        const AmountFit fit = FitAmountForms(s, 9, 2350, kNameLeft + kNameRoom, row.total, amount, after);
        const std::string text = fit.amount + (fit.wordsKept ? after : std::string("円"));
        return Line{names.SeekName(int16_t(row.key)), text, amount + after, fit};
    };
    // A name that does not fit before its amount moves every amount right, as
    // far as the lines leave room at the right edge, so that the amounts stay
    // aligned and only a name that still does not fit is shortened.
    double need = 0;
    double spare = RightEdge(s);
    for (const RankPlace& place : places) {
        if (place.empty) continue;
        const Line l = lineOf(place.row);
        need = std::max(need, s.FaceTextWidth(9, l.name) - (l.fit.at.x - kGap - kNameLeft));
        spare = std::min(spare, RightEdge(s) - (l.fit.at.x + s.FaceTextWidth(l.fit.at.size, l.text)));
    }
    const int32_t shift = int32_t(std::floor(std::clamp(need, 0.0, std::max(spare, 0.0))));
    for (int32_t p = 5; p >= 1; --p) {
        const RankPlace& place = places[size_t(p - 1)];
        if (place.empty) continue;
        const int32_t y = 700 + 250 * p;
        s.DrawText(100, y, 9, look.placeColour, std::to_string(p) + "位");
        // The amount keeps its right edge; a long name ends in "…" before it.
        const Line l = lineOf(place.row);
        const int32_t x = l.fit.at.x + shift;
        s.DrawText(kNameLeft, y, 9, kBlack, ui::Elide(FaceMeasure(s), l.name, x - kGap - kNameLeft, 9));
        s.DrawText(x, y, l.fit.at.size, kBlack, l.text);
        if (l.text != l.whole) s.Explain(x, y, l.fit.at.size, l.text, l.whole);
        pace.Chime();
        if (!pace.Wait(0.3)) return;
    }
}

void DrawWeekdayScreen(ui::DrawingSurface& s, ScreenPacer& pace, const WeekdayRanking& rank) {
    s.Clear();
    s.RemoveBackgroundPicture();
    if (!pace.Wait(0.5)) return;
    DrawFitted(s, 500, 100, 20, kGreen, "曜日別ﾗﾝｷﾝｸﾞ");
    pace.Chime();
    if (!pace.Wait(0.4)) return;
    for (int32_t p = 7; p >= 1; --p) {
        const RankPlace& place = rank[size_t(p - 1)];
        if (place.empty) continue;
        const GroupRow row = place.row;
        const int32_t y = 500 + 200 * p;
        s.DrawText(200, y, 9, kBlue, std::to_string(p) + "位");
        const uint32_t dayColour = row.key == 1 ? kRed : row.key == 7 ? kBlue : kBlack;
        const std::string day = std::string(WeekdayText(row.key)) + "曜日";
        s.DrawText(600, y, 9, dayColour, day);
        const std::string amount = Money(row.total);
        const std::string after = "円 (" + Three(row.wins) + "勝" + Three(row.losses) + "敗/" + Three(row.Games()) + "戦)";
        const AmountFit fit =
            FitAmountForms(s, 9, 2000, 600 + s.FaceTextWidth(9, day) + kGap, row.total, amount, after);
        DrawAmountLine(s, fit, amount, after, y, kBlack);
        pace.Chime();
        if (!pace.Wait(0.3)) return;
    }
}

void DrawAdvice(ui::DrawingSurface& s, ScreenPacer& pace, int32_t& adviceTurn, const CumulativeSeries& cum) {
    s.Clear();
    s.RemoveBackgroundPicture();
    if (!pace.Wait(0.3)) return;
    s.SetBackgroundPicture(kAdvicePicture);
    pace.Chime();
    if (!pace.Wait(0.3)) return;
    DrawFitted(s, 1300, 300, 22, kRed, "ｱﾄﾞﾊﾞｲｽ");
    pace.Chime();
    if (!pace.Wait(0.3)) return;
    adviceTurn = NextAdviceTurn(adviceTurn);
    const int64_t p = adviceTurn == 1 ? PredictNextAmount(cum.values) : 0;
    const auto lines = AdviceLines(adviceTurn, p);
    for (size_t i = 0; i < lines.size(); ++i) {
        DrawFitted(s, 1100, int32_t(900 + 300 * i), 10, kBlack, lines[i]);
    }
    pace.Chime();
}

}  // namespace stats
