// Pictures of every window: with a ledger at the file format's limit (32,767
// plays, a total of -1,234,567,890) and, for the documentation, with a
// player's first season.
//
//   ledgo_window_shots OUT [DOCS]
//
// writes the large-ledger pictures to OUT and, when DOCS is given, the
// documentation's pictures there. On a real (virtual) display, under
// xvfb-run, the pictures show the fonts as a person sees them; without one
// the offscreen platform draws them.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <string>

#include "analysis/bunseki.h"
#include "entry/nyuuryoku.h"
#include "master/entry_editor.h"
#include "shell/main_form.h"
#include "stats/toukei.h"
#include "support/fakes.h"
#include "support/limit_ledgers.h"
#include "ui/look.h"

namespace {

bool saved = true;

void Save(QWidget& w, const QString& path) {
    QCoreApplication::processEvents();
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "window_shots: cannot write %s\n", path.toLocal8Bit().constData());
        saved = false;
    }
}

template <class T>
T* Find(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

void MainWindow(AppObjects& app, ui::Services& services, const QString& path) {
    MainForm form(app, services);
    form.runModal = [](QDialog&) { return 0; };  // no player selection over the picture
    form.show();
    QCoreApplication::processEvents();
    form.RefreshSummary();
    Save(form, path);
}

// The statistics window on its opening screen and on each screen after it.
void Statistics(AppObjects& app, ui::Services& services, const QString& out, const QString& prefix) {
    Toukei w(app, services);
    w.show();
    w.GamenTimer_Timer();
    Save(w, out + "/" + prefix + "_1_results.png");
    const std::pair<const char*, const char*> screens[] = {
        {"SGraph", "2_graph"},          {"SGStore", "3_best_stores"}, {"SGWStore", "4_worst_stores"},
        {"SGMachine", "5_best_machines"}, {"SGWMachine", "6_worst_machines"}, {"SGDay", "7_weekdays"},
        {"SAdvice", "8_advice"}};
    for (const auto& [button, file] : screens) {
        QTest::mouseClick(Find<QAbstractButton>(w, button), Qt::LeftButton);
        Save(w, out + "/" + prefix + "_" + file + ".png");
    }
    auto* grid = Find<QTableView>(w, "HGrid");
    // The play with the widest balance in sight.
    int widest = 0;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->model()->index(r, 6).data().toString().size() >
            grid->model()->index(widest, 6).data().toString().size()) {
            widest = r;
        }
    }
    grid->scrollTo(grid->model()->index(widest, 0), QAbstractItemView::PositionAtTop);
    Save(*grid, out + "/" + prefix + "_listing.png");
}

// 詳細分析 on each of its tabs.
void Analysis(AppObjects& app, ui::Services& services, const QString& out) {
    Bunseki w(app, services);
    w.show();
    auto* tabs = Find<QTabWidget>(w, "BTabs");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        Save(w, out + QString("/analysis_%1.png").arg(i + 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ledgo_window_shots OUT [DOCS]\n");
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

    AppObjects large;
    fakes::FillLimitLedger(large, fakes::LimitLedgers()[1]);  // 32,767 plays, -1,234,567,890
    MainWindow(large, fx.services, out + "/main.png");
    Statistics(large, fx.services, out, "stats");
    {
        Nyuuryoku w(large, fx.services);
        w.show();
        Save(w, out + "/nyuuryoku.png");
    }
    Analysis(large, fx.services, out);

    // A player's first season.
    AppObjects small;
    small.Settings.Sound = true;
    small.Settings.UserName = "たろう";
    fakes::FillFirstSeason(small);
    small.Settings.WakeKin = 1000;
    small.Recalc();
    MainWindow(small, fx.services, out + "/small_main.png");
    Statistics(small, fx.services, out, "small_stats");
    {
        Nyuuryoku w(small, fx.services);
        w.show();
        Save(w, out + "/small_nyuuryoku.png");
    }
    {
        EntryEditor editor(EntryEditor::Kind::Store, small, fx.services);
        editor.show();
        Save(editor, out + "/miseadd.png");
    }
    if (argc > 2) {
        // The documentation's pictures, under their own names.
        const QString doc = QString::fromLocal8Bit(argv[2]);
        const std::pair<const char*, const char*> copies[] = {
            {"main.png", "mainform_large.png"},     {"stats_2_graph.png", "stats_graph_large.png"},
            {"small_main.png", "mainform.png"},     {"small_nyuuryoku.png", "nyuuryoku.png"},
            {"miseadd.png", "miseadd.png"},         {"small_stats_1_results.png", "stats_results.png"},
            {"small_stats_2_graph.png", "stats_graph.png"}, {"small_stats_3_best_stores.png", "stats_ranking.png"},
            {"small_stats_8_advice.png", "stats_advice.png"}};
        for (const auto& [from, to] : copies) {
            QFile::remove(doc + "/" + to);
            if (!QFile::copy(out + "/" + from, doc + "/" + to)) saved = false;
        }
    }
    return saved ? 0 : 1;
}
