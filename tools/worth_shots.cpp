// Pictures of 期待値 and 仕事量: the machine editor with a spec and its
// borders, the entry grid scrolled to the counts and their figures, and
// 詳細分析's chart with the running 仕事量 beside the running balance, for a
// ledger of 300 plays with specs and for one at the file format's limit
// (32,767 plays, totals in the hundreds of millions).
//
//   ledgo_worth_shots OUT
//
// Run it under xvfb-run to see the fonts as a person sees them.
#include <QApplication>
#include <QListWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <random>

#include "analysis/bunseki.h"
#include "analysis/chart_tab.h"
#include "entry/nyuuryoku.h"
#include "master/entry_editor.h"
#include "support/fakes.h"
#include "support/limit_ledgers.h"
#include "ui/look.h"

namespace {

bool saved = true;

void Save(QWidget& w, const QString& path) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "worth_shots: cannot write %s\n", path.toLocal8Bit().constData());
        saved = false;
    }
}

// Specs for machines 1..5 (pachinko) and 6 (a slot machine), the usual kinds.
void AddSpecs(AppObjects& app) {
    app.KindList.Replace(UsualKinds());
    const MachineSpec specs[] = {{1, 31970, 1500, 0}, {2, 31950, 1400, 0}, {3, 31940, 1350, 0},
                                 {4, 31990, 1450, 0}, {5, 31960, 1500, 0}, {6, 0, 0, 10550}};
    for (const MachineSpec& s : specs) app.MachineSpecs.Set(s);
}

// Counts for a play on its machine: spins bought at 42 to 62 per 1,000 yen
// (about the border of 1/319.7 with 1,500 balls),
// jackpots as luck gives them, a payout that follows the jackpots.
void Count(PlayRecord& p, const AppObjects& app, std::mt19937& rng) {
    const MachineSpec* spec = app.MachineSpecs.Find(p.DMId);
    if (spec == nullptr) return;
    if (spec->DPayoutRate > 0) {
        p.DKId = 3;
        p.DSpins = int32_t(p.DToushi / 1000 * std::uniform_int_distribution<int>(15, 18)(rng));
        return;
    }
    p.DKId = rng() % 4 == 0 ? 2 : 1;
    p.DSpins = int32_t(std::max<int64_t>(0, p.DToushi / 1000 * std::uniform_int_distribution<int>(42, 62)(rng)));
    std::poisson_distribution<int> jackpots(p.DSpins * 100.0 / spec->DOdds);
    p.DJackpots = jackpots(rng);
}

void FillWorthLedger(AppObjects& app) {
    fakes::FillFirstSeason(app);
    app.MachineList.Append({6, "ジャグラー"});
    AddSpecs(app);
    std::mt19937 rng(19);
    std::vector<PlayRecord> plays;
    for (int i = 0; i < 300; ++i) {
        PlayRecord p;
        p.DYear = int16_t(2024 + i / 150);
        p.DMonth = int16_t(1 + i % 150 / 13);
        p.DDay = int16_t(1 + i % 13 * 2);
        p.DSId = int16_t(1 + i % 6);
        p.DMId = int16_t(1 + rng() % 6);
        p.DToushi = int32_t(5000 + rng() % 30 * 1000);
        Count(p, app, rng);
        const KindRecord* kind = app.KindList.Find(p.DKId);
        const MachineSpec* spec = app.MachineSpecs.Find(p.DMId);
        double back = 0;
        if (kind->DUnit == KindUnit::Ball) {
            back = p.DJackpots * spec->DAverageBalls * kind->DExchangePrice / 100.0;
        } else {
            // What the games were worth at 105.5 %, and a wide spread of luck around it.
            back = p.DToushi + p.DSpins * 3 * 20 * 0.055 + std::normal_distribution<double>(0, p.DToushi)(rng);
        }
        p.DKaishuu = int32_t(std::max(0.0, std::round(back / 1000) * 1000));
        if (rng() % 10 == 0) p.DSpins = PlayRecord::kNotNoted;  // not noted that day
        plays.push_back(p);
    }
    app.Plays.Replace(plays);
    app.Settings.UserName = "たろう";
    app.Recalc();
}

void Shots(AppObjects& app, ui::Services& services, const QString& out, const QString& suffix) {
    {
        Nyuuryoku w(app, services);
        w.show();
        QCoreApplication::processEvents();
        auto* grid = w.findChild<QTableView*>("IGrid");
        grid->scrollTo(grid->model()->index(std::max(0, app.Plays.ListCount() - 20), entry::kColLuck));
        Save(w, out + "/worth_nyuuryoku" + suffix + ".png");
    }
    Bunseki w(app, services);
    w.resize(ui::Twips(16000), ui::Twips(9000));
    w.show();
    QCoreApplication::processEvents();
    auto* tabs = w.findChild<QTabWidget*>("BTabs");
    tabs->setCurrentWidget(w.findChild<BChart*>("BChart"));
    Save(w, out + "/worth_bunseki_chart" + suffix + ".png");
    auto* machines = w.findChild<QTableView*>("BTableMachine");
    tabs->setCurrentWidget(machines);
    QCoreApplication::processEvents();
    machines->scrollTo(machines->model()->index(0, analysis::kLuck));
    Save(w, out + "/worth_bunseki_machines" + suffix + ".png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ledgo_worth_shots OUT\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    fakes::SetEventPump([] { QCoreApplication::processEvents(); });
    ui::InstallFontFallback();
    const QString out = QString::fromLocal8Bit(argv[1]);
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    fx.dialogs.allowDefaultAnswers = true;

    AppObjects small;
    FillWorthLedger(small);
    {
        EntryEditor editor(EntryEditor::Kind::Machine, small, fx.services);
        editor.show();
        auto* list = editor.findChild<QListWidget*>("SList");
        list->setCurrentRow(0);  // 海物語, 1/319.7 and 1,500 balls
        Save(editor, out + "/worth_machine_editor.png");
        list->setCurrentRow(5);  // ジャグラー, 105.5 %
        Save(editor, out + "/worth_machine_editor_slot.png");
    }
    Shots(small, fx.services, out, "");

    AppObjects large;
    fakes::FillLimitLedger(large, fakes::LimitLedgers()[1]);  // 32,767 plays, -1,234,567,890
    AddSpecs(large);
    std::mt19937 rng(7);
    std::vector<PlayRecord> plays = large.Plays.Records();
    for (PlayRecord& p : plays) {
        p.DMId = int16_t(1 + rng() % 6);
        Count(p, large, rng);
    }
    large.Plays.Replace(plays);
    large.Recalc();
    Shots(large, fx.services, out, "_large");
    return saved ? 0 : 1;
}
