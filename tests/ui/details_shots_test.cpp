// Pictures of what the times and kinds add, with a ledger of a few hundred
// plays with times: the entry grid scrolled to its detail columns, the kinds
// editor, and 詳細分析's overview and 時間帯別 tab. Taken only when
// LEDGO_DETAILS_SHOTS names a folder (run under Xvfb for the real fonts).
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <cstdlib>

#include "analysis/bunseki.h"
#include "core/play_time.h"
#include "entry/nyuuryoku.h"
#include "master/kind_editor.h"
#include "support/fakes.h"
#include "support/gui.h"
#include "support/limit_ledgers.h"
#include "ui/look.h"

namespace {

// 300 plays over two years; most with their times, some with the time played
// alone, a few with nothing.
void FillTimedLedger(AppObjects& app) {
    // FillFirstSeason supplies the six stores and five machines. Its 40 plays are replaced below
    // by the 300 made here.
    fakes::FillFirstSeason(app);
    app.KindList.Replace(UsualKinds());
    std::vector<PlayRecord> plays;
    uint32_t seed = 7;
    // This is the same linear congruential step as the limit ledgers, started from seed 7, so
    // every run draws the same ledger. The result is the state shifted right by 8, taken modulo n.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 300; ++i) {
        PlayRecord p;
        // The first 150 plays fall in 2024 and the rest in 2025. The month is 1 + (i % 150) / 13,
        // which runs from 1 to 12 (149 / 13 is 11). The day is an odd day from 1 to 25.
        p.DYear = int16_t(2024 + i / 150);
        p.DMonth = int16_t(1 + i % 150 / 13);
        p.DDay = int16_t(1 + i % 13 * 2);
        p.DToushi = int32_t(5000 + next(30) * 1000);
        p.DKaishuu = next(3) == 0 ? p.DToushi + int32_t(next(40) * 1000) : int32_t(next(8) * 1000);
        p.DSId = int16_t(1 + next(6));
        p.DMId = int16_t(1 + next(5));
        // Kind ids are drawn from 0 to 4.
        p.DKId = int16_t(next(5));
        // A shape of 0 to 6 (seven in ten plays) gives a start, an end and minutes. A shape of 7
        // or 8 gives minutes only. A shape of 9 leaves all three unset.
        const uint32_t shape = next(10);
        if (shape < 7) {
            // The start is 540 plus whole hours up to 13 and quarter hours up to 45. The end adds
            // 60 to 465 minutes and wraps modulo kMinutesPerDay, so late starts can end on the
            // next day. MinutesBetween then derives the length from the two ends.
            p.DStart = int16_t(540 + next(14) * 60 + next(4) * 15);
            p.DEnd = int16_t((p.DStart + 60 + next(10) * 45) % kMinutesPerDay);
            p.DMinutes = MinutesBetween(p.DStart, p.DEnd);
        } else if (shape < 9) {
            p.DMinutes = int16_t(60 + next(20) * 30);
        }
        plays.push_back(p);
    }
    app.Plays.Replace(plays);
    app.Settings.UserName = "たろう";
    app.Recalc();
}

TEST(DetailsShots, Windows) {
    const char* shots = std::getenv("LEDGO_DETAILS_SHOTS");
    // GTEST_SKIP returns from the test, so nothing below runs without the folder.
    if (!shots) GTEST_SKIP() << "set LEDGO_DETAILS_SHOTS to a folder to take the pictures";
    ui::InstallFontFallback();
    const QString out = QString::fromLocal8Bit(shots);
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects app;
    FillTimedLedger(app);
    {
        Nyuuryoku w(app, fx.services);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + "/details_nyuuryoku_first_view.png"));
        // gui::Child fails and ends the test if the grid is missing, so the scroll below never
        // works on a null pointer.
        auto* grid = gui::Child<QTableView>(w, "IGrid");
        // This brings row 40's kind name column into view. Events are processed twice before the
        // grab so that the scroll and its repaint appear in the picture.
        grid->scrollTo(grid->model()->index(40, entry::kColKindName));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + "/details_nyuuryoku_scrolled.png"));
    }
    {
        KindEditor editor(app, fx.services);
        editor.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(editor.grab().save(out + "/details_kind_editor.png"));
    }
    {
        Bunseki w(app, fx.services);
        // The analysis window is sized in twips through ui::Twips before it is shown.
        w.resize(ui::Twips(16000), ui::Twips(9000));
        w.show();
        QCoreApplication::processEvents();
        auto* tabs = gui::Child<QTabWidget>(w, "BTabs");
        // A tab is chosen by making its table the current widget of BTabs. Each picture below is
        // taken after its own round of event processing.
        tabs->setCurrentWidget(gui::Child<QTableView>(w, "BTableStore"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + "/details_bunseki_overview.png"));
        tabs->setCurrentWidget(gui::Child<QTableView>(w, "BTableHour"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + "/details_bunseki_hours.png"));
        tabs->setCurrentWidget(gui::Child<QTableView>(w, "BTableKind"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + "/details_bunseki_kinds.png"));
    }
    {
        // The format's limit: 32,767 plays, every one with its times, and totals in the hundreds of millions.
        AppObjects big;
        // Entry 1 of LimitLedgers is "loss": 32,767 plays totalling -1,234,567,890.
        fakes::FillLimitLedger(big, fakes::LimitLedgers()[1]);
        big.KindList.Replace(UsualKinds());
        std::vector<PlayRecord> plays = big.Plays.Records();
        for (size_t i = 0; i < plays.size(); ++i) {
            // Starts spread as 540 + i * 37 % 780, which gives 540 to 1319. Every play lasts 600
            // minutes, and kinds cycle through 1 to 4.
            plays[i].DStart = int16_t(540 + i * 37 % 780);
            plays[i].DEnd = int16_t((plays[i].DStart + 600) % kMinutesPerDay);
            plays[i].DMinutes = 600;
            plays[i].DKId = int16_t(1 + i % 4);
        }
        big.Plays.Replace(plays);
        big.Recalc();
        Bunseki w(big, fx.services);
        w.show();
        QCoreApplication::processEvents();
        gui::Child<QTabWidget>(w, "BTabs")->setCurrentWidget(gui::Child<QTableView>(w, "BTableHour"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + "/details_bunseki_hours_large.png"));
        Nyuuryoku entry(big, fx.services);
        entry.show();
        QCoreApplication::processEvents();
        auto* grid = gui::Child<QTableView>(entry, "IGrid");
        // Row 32000 lies near the end of the 32,767 rows, so this picture shows the grid scrolled
        // almost to its last play.
        grid->scrollTo(grid->model()->index(32000, entry::kColKindName));
        QCoreApplication::processEvents();
        EXPECT_TRUE(entry.grab().save(out + "/details_nyuuryoku_scrolled_large.png"));
    }
    {
        // A freshly made AppObjects gives the kind editor nothing to list.
        AppObjects empty;
        KindEditor editor(empty, fx.services);
        editor.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(editor.grab().save(out + "/details_kind_editor_empty.png"));
    }
}

}  // namespace
