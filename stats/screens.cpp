#include "stats/screens.h"

#include <cmath>
#include <string>

#include "core/text.h"
#include "stats/fit.h"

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

}  // namespace

std::string ResultsBalanceLine(const std::string& kachikin) {
    const size_t len = Utf8Length(kachikin);
    std::string line = len < 13 ? std::string(13 - len, ' ') : std::string();
    return line + kachikin + "円";
}

void DrawResults(ui::DrawingSurface& s, ScreenPacer& pace, const SummaryTexts& summary) {
    s.Clear();
    s.DrawText(900, 500, 24, kGreen, "成　績");
    pace.Chime();
    if (!pace.Wait(0.5)) return;
    s.DrawText(400, 1200, 12, kBlack, summary.Seiseki);
    pace.Chime();
    if (!pace.Wait(0.3)) return;
    const std::string& k = summary.Kachikin;
    s.DrawText(100, 1500, 24, !k.empty() && k[0] == '-' ? kRed : kBlue, ResultsBalanceLine(k));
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
    s.DrawText(500, 70, 14, kGreen, "収支累積");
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

    s.SetLineStyle(ui::LineStyle::Dotted);
    if (cum.max != 0) {
        s.Line(left - 100, top, right + 50, top, kBlack);
        s.DrawText(10, Whole(f.top - 100), 9, kBlack, FormatNumber(cum.max, kGroupedPattern));
    }
    if (cum.min != 0) {
        s.Line(left - 100, bottom, right + 50, bottom, kBlack);
        s.DrawText(10, Whole(f.bottom - 50), 9, kBlack, FormatNumber(cum.min, kGroupedPattern));
    }
    s.DrawText(Whole(f.left - 100), Whole(f.top - 300), 9, kBlack, "円");
    s.DrawText(Whole(f.right + 50), Whole(f.Y(0) - 70), 9, kBlack, "回");
    s.DrawText(Whole(f.left - 200), Whole(f.Y(0) - 70), 9, kBlack, "0");
    s.DrawText(1800, 70, 14, kBlack, "（全 " + Three(n) + "回）");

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
    s.DrawText(400, 300, 20, kGreen, look.title);
    pace.Chime();
    if (!pace.Wait(0.4)) return;
    for (int32_t p = 5; p >= 1; --p) {
        const RankPlace& place = places[size_t(p - 1)];
        if (place.empty) continue;
        const GroupRow row = place.row;
        const int32_t y = 700 + 250 * p;
        s.DrawText(100, y, 9, look.placeColour, std::to_string(p) + "位");
        s.DrawText(400, y, 9, kBlack, names.SeekName(int16_t(row.key)));
        const std::string amount = Money(row.total);
        const double w = s.TextWidth(amount);
        const std::string count = look.losses ? Three(row.losses) + "敗/" : Three(row.wins) + "勝/";
        s.DrawText(Whole(1450 + (900 - w)), y, 9, kBlack, amount + "円(" + count + Three(row.Games()) + "戦)");
        pace.Chime();
        if (!pace.Wait(0.3)) return;
    }
}

void DrawWeekdayScreen(ui::DrawingSurface& s, ScreenPacer& pace, const WeekdayRanking& rank) {
    s.Clear();
    s.RemoveBackgroundPicture();
    if (!pace.Wait(0.5)) return;
    s.DrawText(500, 100, 20, kGreen, "曜日別ﾗﾝｷﾝｸﾞ");
    pace.Chime();
    if (!pace.Wait(0.4)) return;
    for (int32_t p = 7; p >= 1; --p) {
        const RankPlace& place = rank[size_t(p - 1)];
        if (place.empty) continue;
        const GroupRow row = place.row;
        const int32_t y = 500 + 200 * p;
        s.DrawText(200, y, 9, kBlue, std::to_string(p) + "位");
        const uint32_t dayColour = row.key == 1 ? kRed : row.key == 7 ? kBlue : kBlack;
        s.DrawText(600, y, 9, dayColour, std::string(WeekdayText(row.key)) + "曜日");
        const std::string amount = Money(row.total);
        const double w = s.TextWidth(amount);
        s.DrawText(Whole(1200 + (800 - w)), y, 9, kBlack,
                   amount + "円 (" + Three(row.wins) + "勝" + Three(row.losses) + "敗/" + Three(row.Games()) + "戦)");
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
    s.DrawText(1300, 300, 22, kRed, "ｱﾄﾞﾊﾞｲｽ");
    pace.Chime();
    if (!pace.Wait(0.3)) return;
    adviceTurn = NextAdviceTurn(adviceTurn);
    const int64_t p = adviceTurn == 1 ? PredictNextAmount(cum.values) : 0;
    const auto lines = AdviceLines(adviceTurn, p);
    for (size_t i = 0; i < lines.size(); ++i) {
        s.DrawText(1100, int32_t(900 + 300 * i), 10, kBlack, lines[i]);
    }
    pace.Chime();
}

}  // namespace stats
