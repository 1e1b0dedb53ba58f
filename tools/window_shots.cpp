// Pictures of the windows, for a person to look at.
//
//   ledgo_window_shots OUT [DOCS]
//     every window with a ledger at the file format's limit (32,767 plays, a
//     total of -1,234,567,890) and with a player's first season, into OUT;
//     the documentation's pictures into DOCS when it is given.
//   ledgo_window_shots --first-hour OUT
//     what a new player meets in the first hour: a file dialog, the editor
//     after an entry, the preview of a file read a second time and the month
//     chart's tooltip.
//   ledgo_window_shots --budget OUT
//     the main window under and over its limits with a small and a large
//     ledger, the budget dialog, the message after OK and the calendar heading.
//   ledgo_window_shots --analysis-totals OUT
//     詳細分析's tables with their total row kept in view, small and large.
//   ledgo_window_shots --ledger-messages OUT
//     the messages about a damaged, re-encoded or foreign ledger, a ledger
//     that is no file, a lock that cannot be taken and a link replaced.
//   ledgo_window_shots --details OUT
//     the plays' times and kinds: the entry grid's detail columns, the kinds
//     editor, 詳細分析's overview, 時間帯別 and 種別, small and large.
//   ledgo_window_shots --worth OUT
//     the spins, jackpots and their worth: the machine editor with a スペック and
//     its borders, the entry grid's counts, 詳細分析's chart with the running
//     仕事量 and its 仕事量 and 運 columns, small and large.
//   ledgo_window_shots --paste OUT
//     the entry grid after a whole ledger at the format's limit was pasted
//     into it (its first rows and its last), and after a few rows whose
//     comments are taken in the form the file gives back.
//   ledgo_window_shots --csv-import OUT
//     the entry grid after a whole ledger at the format's limit was read in
//     from its CSV file into an empty one: its first rows, its last and the
//     detail columns.
//
// On a real (virtual) display, under xvfb-run, the pictures show the fonts as
// a person sees them (the chart's tooltip needs one); without one the
// offscreen platform draws them.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysis/bunseki.h"
#include "analysis/chart_tab.h"
#include "core/play_time.h"
#include "entry/csv_preview.h"
#include "entry/entry_grid.h"
#include "entry/nyuuryoku.h"
#include "master/entry_editor.h"
#include "master/kind_editor.h"
#include "shell/budget_dialog.h"
#include "shell/main_form.h"
#include "stats/toukei.h"
#include "storage/cp932.h"
#include "storage/csv_import.h"
#include "storage/file_io.h"
#include "storage/ledger_lock.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "support/fakes.h"
#include "support/limit_ledgers.h"
#include "ui/look.h"
#include "ui/qt_services.h"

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

// A failed check: the picture may not show what it should.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "window_shots: %s\n", what);
    saved = false;
}

void FirstHour(const QString& out) {
    ui::InstallQtTranslations();
    fakes::FakeServices fx;
    fakes::TempWorkDir dir;
    AppObjects app;
    Check(storage::AppendFileBytes(dir.path() + "/taro_20261212.csv", "x") &&
              storage::AppendFileBytes(dir.path() + "/2025年の成績.csv", "x"),
          "cannot write the files the dialog lists");
    {
        QFileDialog dialog(nullptr, QString::fromUtf8("CSVファイルから読み込み"), QString::fromStdString(dir.path()),
                           QString::fromUtf8("CSV・テキストファイル (*.csv *.txt *.tsv);;すべてのファイル (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        QTest::qWait(300);
        Save(dialog, out + "/file_dialog_ja.png");
    }
    {
        app.StoreList.Append({1, "ひまわり駅前"});
        EntryEditor ed(EntryEditor::Kind::Store, app, fx.services);
        ed.show();
        QTest::qWait(100);
        Find<QLineEdit>(ed, "DId")->setText("2");
        Find<QLineEdit>(ed, "DName")->setText(QString::fromUtf8("本店"));
        QTest::mouseClick(Find<QPushButton>(ed, "DAdd"), Qt::LeftButton);
        QTest::qWait(100);
        Save(ed, out + "/editor_next_id.png");
        auto* list = Find<QListWidget>(ed, "SList");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::qWait(100);
        Save(ed, out + "/editor_002.png");
    }
    {
        // A dozen plays exported, then read back in: all of them are there already.
        app.StoreList.Append({2, "本店"});
        app.MachineList.Append({1, "海物語"});
        app.MachineList.Append({2, "エヴァ"});
        std::vector<PlayRecord> plays;
        for (int16_t i = 0; i < 12; ++i) {
            plays.push_back(PlayRecord{2026, int16_t(11 + i / 8), int16_t(1 + (i * 3) % 28), 10000 + 1000 * i,
                                       (i % 3) * 12000, int16_t(1 + i % 2), int16_t(1 + i % 2), i == 4 ? "確変3回" : ""});
        }
        app.Plays.Replace(plays);
        entry::EntryGrid grid(app, fx.services);
        grid.Form_Load();
        const std::string path = dir.path() + "/taro_20261212.csv";
        const storage::CsvImport imported = grid.ReadCsv(grid.CsvFileText());
        CsvPreview preview(imported, path, app.Calendar);
        preview.show();
        QTest::qWait(200);
        Save(preview, out + "/csv_preview_again.png");
    }
    {
        std::vector<PlayRecord> plays;
        for (int i = 0; i < 120; ++i) {
            plays.push_back(PlayRecord{int16_t(2025 + i / 60), int16_t(1 + (i / 5) % 12), int16_t(1 + i % 28),
                                       8000 + (i * 37) % 20 * 1000, (i * 53) % 30 * 1000, 1, 1, ""});
        }
        BChart chart;
        chart.SetSelection(plays, 0, {2025, 1}, {2026, 12});
        chart.resize(800, 480);
        chart.move(100, 100);
        chart.show();
        QTest::qWait(300);
        int tall = 0;
        const auto& bars = chart.Figures().bars;
        for (int i = 0; i < int(bars.size()); ++i) {
            if (std::abs(bars[size_t(i)].stats.balance) > std::abs(bars[size_t(tall)].stats.balance)) tall = i;
        }
        auto* view = Find<QChartView>(chart, "BChartView");
        const QPointF inBar = chart.Chart()->mapToPosition(
            QPointF(tall, double(bars[size_t(tall)].stats.balance) / 2), chart.Chart()->series().front());
        const QPoint at = view->mapFromScene(chart.Chart()->mapToScene(inBar));
        QTest::mouseMove(view->viewport(), at);
        QTest::qWait(2500);  // the mouse rests well past the tooltip delay
        Check(QToolTip::isVisible(), "the chart's tooltip did not show (it needs a display: xvfb-run)");
        const QRect area(chart.mapToGlobal(QPoint(0, 0)), chart.size());
        const QString path = out + "/chart_tooltip.png";
        Check(QGuiApplication::primaryScreen()
                  ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                  .save(path),
              "cannot write chart_tooltip.png");
    }
}

void Budget(const QString& out) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    auto mainWindow = [&](AppObjects& app, const char* file) {
        MainForm form(app, fx.services);
        form.runModal = [](QDialog&) { return 0; };
        form.show();
        QCoreApplication::processEvents();
        form.RefreshSummary();
        Save(form, out + "/" + file);
    };

    AppObjects small;
    small.Settings.Sound = true;
    small.Settings.UserName = "たろう";
    fakes::FillFirstSeason(small);
    small.Recalc();
    fx.clock.year = 2024;
    fx.clock.month = 10;
    mainWindow(small, "budget_main_none.png");
    small.Settings.Budget = {5000, 20000, 150000, 60000};
    mainWindow(small, "budget_main_under.png");
    small.Settings.Budget = {5000, 20000, 40000, 20000};
    mainWindow(small, "budget_main_over.png");

    AppObjects large;
    fakes::FillLimitLedger(large, fakes::LimitLedgers()[1]);  // 32,767 plays, -1,234,567,890
    const PlayRecord& last = large.Plays.Records().back();
    fx.clock.year = last.DYear;
    fx.clock.month = last.DMonth;
    large.Settings.Budget = {0, 0, 30000, 20000};
    mainWindow(large, "budget_main_large.png");

    {
        BudgetDialog dialog(small.Settings.Budget);
        dialog.show();
        Save(dialog, out + "/budget_dialog.png");
    }

    // The message as the data entry window's OK shows it, on the real message box.
    ui::QtDialogs dialogs;
    ui::Services real{dialogs, fx.sound, fx.settings, fx.clipboard, fx.clock, fx.files};
    small.Settings.Budget = {5000, 20000, 40000, 20000};
    {
        Nyuuryoku w(small, real);
        w.show();
        entry::EntryGrid& g = w.Grid();
        int32_t row = 1;
        while (!g.Cell(row, 0).empty()) ++row;
        for (const auto& [day, toushi] : {std::pair{3, "12000"}, {4, "30000"}}) {
            g.MoveSel(0, row);
            g.TypeText("2024");
            g.MoveSel(1, row);
            g.TypeText("11");
            g.MoveSel(2, row);
            g.TypeText(std::to_string(day));
            g.MoveSel(4, row);
            g.TypeText(toushi);
            ++row;
        }
        bool shown = false;
        QTimer::singleShot(200, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            Save(*box, out + "/budget_message.png");
            shown = true;
            box->close();
        });
        w.ISave_Click();
        Check(shown, "no budget message after OK");
    }
    {
        Bunseki w(small, fx.services);
        w.resize(900, 620);
        w.show();
        auto* tabs = Find<QTabWidget>(w, "BTabs");
        tabs->setCurrentWidget(Find<QWidget>(w, "BCalendar"));
        Save(w, out + "/budget_calendar.png");
    }
}

// 300 plays over two years; most with their times, some with the time played
// alone, a few with nothing.
void FillTimedLedger(AppObjects& app) {
    fakes::FillFirstSeason(app);
    app.KindList.Replace(UsualKinds());
    std::vector<PlayRecord> plays;
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 300; ++i) {
        PlayRecord p;
        p.DYear = int16_t(2024 + i / 150);
        p.DMonth = int16_t(1 + i % 150 / 13);
        p.DDay = int16_t(1 + i % 13 * 2);
        p.DToushi = int32_t(5000 + next(30) * 1000);
        p.DKaishuu = next(3) == 0 ? p.DToushi + int32_t(next(40) * 1000) : int32_t(next(8) * 1000);
        p.DSId = int16_t(1 + next(6));
        p.DMId = int16_t(1 + next(5));
        p.DKId = int16_t(next(5));
        const uint32_t shape = next(10);
        if (shape < 7) {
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

// What the plays' times and kinds add, with a ledger of a few hundred plays
// with times: the entry grid scrolled to its detail columns, the kinds
// editor, and 詳細分析's overview, 時間帯別 and 種別 tabs; then the same at the
// file format's limit.
void Details(const QString& out) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects app;
    FillTimedLedger(app);
    {
        Nyuuryoku w(app, fx.services);
        w.show();
        Save(w, out + "/details_nyuuryoku_first_view.png");
        auto* grid = Find<QTableView>(w, "IGrid");
        grid->scrollTo(grid->model()->index(40, entry::kColKindName));
        QCoreApplication::processEvents();
        Save(w, out + "/details_nyuuryoku_scrolled.png");
    }
    {
        KindEditor editor(app, fx.services);
        editor.show();
        Save(editor, out + "/details_kind_editor.png");
    }
    {
        Bunseki w(app, fx.services);
        w.resize(ui::Twips(16000), ui::Twips(9000));
        w.show();
        QCoreApplication::processEvents();
        auto* tabs = Find<QTabWidget>(w, "BTabs");
        tabs->setCurrentWidget(Find<QTableView>(w, "BTableStore"));
        Save(w, out + "/details_bunseki_overview.png");
        tabs->setCurrentWidget(Find<QTableView>(w, "BTableHour"));
        Save(w, out + "/details_bunseki_hours.png");
        tabs->setCurrentWidget(Find<QTableView>(w, "BTableKind"));
        Save(w, out + "/details_bunseki_kinds.png");
    }
    {
        // The format's limit: 32,767 plays, every one with its times, and totals in the hundreds of millions.
        AppObjects big;
        fakes::FillLimitLedger(big, fakes::LimitLedgers()[1]);
        big.KindList.Replace(UsualKinds());
        std::vector<PlayRecord> plays = big.Plays.Records();
        for (size_t i = 0; i < plays.size(); ++i) {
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
        Find<QTabWidget>(w, "BTabs")->setCurrentWidget(Find<QTableView>(w, "BTableHour"));
        Save(w, out + "/details_bunseki_hours_large.png");
        Nyuuryoku entry(big, fx.services);
        entry.show();
        QCoreApplication::processEvents();
        auto* grid = Find<QTableView>(entry, "IGrid");
        grid->scrollTo(grid->model()->index(32000, entry::kColKindName));
        Save(entry, out + "/details_nyuuryoku_scrolled_large.png");
    }
    {
        AppObjects empty;
        KindEditor editor(empty, fx.services);
        editor.show();
        Save(editor, out + "/details_kind_editor_empty.png");
    }
}

// 詳細分析's tables with their "合計" row kept in view: a first season whose
// rows all fit, and the large ledger scrolled down, sideways and sorted.
void AnalysisTotals(const QString& out) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    auto table = [](Bunseki& w, const char* name) {
        auto* view = Find<QTableView>(w, name);
        Find<QTabWidget>(w, "BTabs")->setCurrentWidget(view);
        QCoreApplication::processEvents();
        return view;
    };

    AppObjects small;
    fakes::FillFirstSeason(small);
    small.Recalc();
    {
        Bunseki w(small, fx.services);
        w.show();
        table(w, "BTableMonth");
        Save(w, out + "/analysis_total_small.png");
    }

    AppObjects large;
    fakes::FillLimitLedger(large, fakes::LimitLedgers()[1]);  // 32,767 plays, -1,234,567,890
    Bunseki w(large, fx.services);
    w.resize(900, 560);
    w.show();
    QTableView* months = table(w, "BTableMonth");
    months->verticalScrollBar()->setValue(months->verticalScrollBar()->maximum() / 2);
    months->selectRow(months->rowAt(months->viewport()->height() / 2));
    Save(w, out + "/analysis_total_large_months.png");
    QTableView* combos = table(w, "BTableCombo");
    combos->verticalScrollBar()->setValue(combos->verticalScrollBar()->maximum() / 3);
    combos->horizontalScrollBar()->setValue(combos->horizontalScrollBar()->maximum());
    Save(w, out + "/analysis_total_large_sideways.png");
    combos->sortByColumn(analysis::kBalance, Qt::AscendingOrder);
    combos->horizontalScrollBar()->setValue(0);
    combos->selectionModel()->select(
        QItemSelection(combos->model()->index(combos->model()->rowCount() - 1, analysis::kGames),
                       combos->model()->index(combos->model()->rowCount() - 1, analysis::kBalance)),
        QItemSelectionModel::ClearAndSelect);
    Save(w, out + "/analysis_total_large_sorted.png");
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
void CountPlay(PlayRecord& p, const AppObjects& app, std::mt19937& rng) {
    const MachineSpec* machineSpec = app.MachineSpecs.Find(p.DMId);
    if (machineSpec == nullptr) return;
    if (machineSpec->DPayoutRate > 0) {
        p.DKId = 3;
        p.DSpins = int32_t(p.DToushi / 1000 * std::uniform_int_distribution<int>(15, 18)(rng));
        return;
    }
    p.DKId = rng() % 4 == 0 ? 2 : 1;
    p.DSpins = int32_t(std::max<int64_t>(0, p.DToushi / 1000 * std::uniform_int_distribution<int>(42, 62)(rng)));
    std::poisson_distribution<int> jackpots(p.DSpins * 100.0 / machineSpec->DOdds);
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
        CountPlay(p, app, rng);
        const KindRecord* kind = app.KindList.Find(p.DKId);
        const MachineSpec* machineSpec = app.MachineSpecs.Find(p.DMId);
        double back = 0;
        if (kind->DUnit == KindUnit::Ball) {
            back = p.DJackpots * machineSpec->DAverageBalls * kind->DExchangePrice / 100.0;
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

void WorthWindows(AppObjects& app, ui::Services& services, const QString& out, const QString& suffix) {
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

// The spins, jackpots and what they are worth, with a ledger of 300 plays
// with specs: the machine editor with a pachinko and a slot スペック and their
// borders, the entry grid scrolled to the counts, 詳細分析's chart with the
// running 仕事量 and the machines with 仕事量 and 運; then the same at the
// file format's limit.
void Worth(const QString& out) {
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
    WorthWindows(small, fx.services, out, "");

    AppObjects large;
    fakes::FillLimitLedger(large, fakes::LimitLedgers()[1]);  // 32,767 plays, -1,234,567,890
    AddSpecs(large);
    std::mt19937 rng(7);
    std::vector<PlayRecord> plays = large.Plays.Records();
    for (PlayRecord& p : plays) {
        p.DMId = int16_t(1 + rng() % 6);
        CountPlay(p, large, rng);
    }
    large.Plays.Replace(plays);
    large.Recalc();
    WorthWindows(large, fx.services, out, "_large");
}

// The messages about a ledger that is damaged, foreign or not a file at all,
// each as the real message box shows it when the player is opened (or, for a
// link to another user's file, saved).
void LedgerMessages(const QString& out) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    ui::QtDialogs dialogs;
    ui::Services real{dialogs, fx.sound, fx.settings, fx.clipboard, fx.clock, fx.files};
    AppObjects app;
    MainForm form(app, real);
    form.runModal = [](QDialog&) { return 0; };
    form.show();
    QCoreApplication::processEvents();

    AppObjects season;
    fakes::FillFirstSeason(season);
    season.Settings.WakeKin = 500;
    std::string bytes;
    Check(storage::LedgerBytes(season, bytes), "cannot make the ledger");
    // The file's lines, to damage one of them.
    auto line = [&](const std::string& text, int number) -> std::pair<size_t, size_t> {
        size_t at = 0;
        for (int i = 1; i < number; ++i) at = text.find("\r\n", at) + 2;
        return {at, text.find("\r\n", at)};
    };
    auto write = [&](const std::string& name, const std::string& content) {
        Check(storage::WriteFileAtomically(name + ".lgd", content), "cannot write a ledger");
    };
    // Opens the player, taking a picture of every box it shows.
    auto open = [&](const std::string& name, const QString& picture, bool save = false) {
        int shown = 0;
        std::function<void()> take = [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            Save(*box, out + "/" + picture + (shown ? QString("_%1").arg(shown + 1) : QString()) + ".png");
            ++shown;
            box->close();
            QTimer::singleShot(200, take);
        };
        QTimer::singleShot(200, take);
        form.LoadUser(name);
        if (save) {
            app.Settings.Corrected = true;
            form.SaveUserData();
        }
        Check(shown > 0, "a message did not show");
        QCoreApplication::processEvents();
    };

    // A comment's closing quote lost, 20 lines into the plays.
    std::string damaged = bytes;
    const int dataLine = [&] {
        int n = 1;
        for (size_t at = 0; at < damaged.find("<Data>"); at = damaged.find("\r\n", at) + 2) ++n;
        return n;
    }();
    damaged.erase(line(damaged, dataLine + 21).second - 1, 1);
    write("たろう", damaged);
    open("たろう", "message_damaged_quote");

    // An amount typed in full-width digits by a text editor.
    std::string typed = bytes;
    {
        const auto [from, to] = line(typed, dataLine + 5);
        std::string lineText = storage::Cp932ToUtf8(std::string_view(typed).substr(from, to - from));
        const size_t comma = lineText.find(',', lineText.find(',', lineText.find(',') + 1) + 1);
        const size_t next = lineText.find(',', comma + 1);
        lineText.replace(comma + 1, next - comma - 1, "１５０００");
        std::string encoded;
        Check(storage::Utf8ToCp932(lineText, encoded), "cannot encode the typed line");
        typed.replace(from, to - from, encoded);
    }
    write("はなこ", typed);
    open("はなこ", "message_damaged_number");

    // Saved again as UTF-8 by a text editor.
    write("じろう", storage::LedgerText(season));
    open("じろう", "message_utf8");

    // Not a file.
    std::filesystem::create_directory("さぶろう.lgd");
    open("さぶろう", "message_folder");
    Check(::mkfifo("しろう.lgd", 0600) == 0, "cannot make a FIFO");
    open("しろう", "message_fifo");

    // The lock's place taken by a folder.
    write("ごろう", bytes);
    std::filesystem::create_directory(storage::LockFileFor("ごろう.lgd"));
    open("ごろう", "message_lock");

    // A link to another user's file: the save writes a file of its own.
    if (::geteuid() == 0) {
        write("theirs", bytes);
        Check(::chown("theirs.lgd", 65534, 65534) == 0, "cannot give the file to another user");
        std::filesystem::create_symlink("theirs.lgd", "ろくろう.lgd");
        open("ろくろう", "message_link_replaced", true);
    } else {
        std::fprintf(stderr, "window_shots: the link to another user's file needs root; not taken\n");
    }
}

// Every window with the large ledger and with the first season.
void Windows(const QString& out, const QString& doc) {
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
    if (!doc.isEmpty()) {
        // The documentation's pictures, under their own names.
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
}

}  // namespace

// Pastes `block` at the grid's first cell through the window's own command.
void PasteInto(Nyuuryoku& w, fakes::FakeServices& fx, const std::string& block) {
    fx.clipboard.text = block;
    for (QAction* a : w.findChildren<QAction*>("EPaste")) a->trigger();
    QCoreApplication::processEvents();
}

// A ledger at the format's limit in `big`, and what `take` gives of its grid.
template <class Take>
std::string LimitLedgerText(AppObjects& big, fakes::FakeServices& fx, Take take) {
    fakes::FillLimitLedger(big, fakes::LimitLedgers()[1]);
    entry::EntryGrid source(big, fx.services);
    source.Form_Load();
    return take(source);
}

// The grid's last rows, scrolled to column `col`.
void ScrollToEnd(Nyuuryoku& w, int col) {
    auto* grid = Find<QTableView>(w, "IGrid");
    grid->scrollTo(grid->model()->index(grid->model()->rowCount() - 1, col));
    QCoreApplication::processEvents();
}

void Paste(const QString& out) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    {
        AppObjects big;
        const std::string block = LimitLedgerText(big, fx, [&big](const entry::EntryGrid& source) {
            return source.BlockText(entry::CellRect{1, big.Plays.ListCount(), 0, entry::kColumnCount - 1});
        });
        big.Plays.DataClear();  // the lists stay, the plays come back through the clipboard
        Nyuuryoku w(big, fx.services);
        w.show();
        PasteInto(w, fx, block);
        Save(w, out + "/paste_large_first_rows.png");
        ScrollToEnd(w, 0);
        Save(w, out + "/paste_large_last_rows.png");
    }
    {
        AppObjects small;
        small.StoreList.Append({1, "駅前ホール"});
        small.MachineList.Append({1, "海物語"});
        Nyuuryoku w(small, fx.services);
        w.show();
        PasteInto(w, fx,
                  "2024\t5\t3\t\t10000\t25000\t\t1\t駅前ホール\t1\t海物語\t10時〜12時、確変\r\n"
                  "2024\t5\t4\t\t8000\t0\t\t1\t駅前ホール\t1\t海物語\t単発〜\r\n");
        Save(w, out + "/paste_small.png");
    }
}

// The rows a CSV file brings are made when they are shown, like the ledger's.
void CsvImportShots(const QString& out) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects big;
    const std::string csv = LimitLedgerText(big, fx, [](const entry::EntryGrid& source) { return source.CsvFileText(); });
    AppObjects empty;  // every store and machine is a new name
    Nyuuryoku w(empty, fx.services);
    w.show();
    const storage::CsvImport imported = w.Grid().ReadCsv(csv);
    w.Grid().AppendImported(imported);
    QCoreApplication::processEvents();
    Save(w, out + "/csv_import_large_first_rows.png");
    ScrollToEnd(w, 0);
    Save(w, out + "/csv_import_large_last_rows.png");
    ScrollToEnd(w, entry::kColumnCount - 1);
    Save(w, out + "/csv_import_large_details.png");
}

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::pair<const char*, void (*)(const QString&)> sets[] = {
        {"--first-hour", FirstHour}, {"--budget", Budget}, {"--analysis-totals", AnalysisTotals},
        {"--ledger-messages", LedgerMessages}, {"--details", Details}, {"--worth", Worth},
        {"--paste", Paste}, {"--csv-import", CsvImportShots}};
    void (*set)(const QString&) = nullptr;
    for (const auto& [flag, take] : sets) {
        if (args.size() == 2 && args[0] == flag) set = take;
    }
    if (args.empty() || args.size() > 2 || (args[0].starts_with("--") && !set)) {
        std::fprintf(stderr,
                     "usage: ledgo_window_shots OUT [DOCS]\n"
                     "       ledgo_window_shots --first-hour OUT\n"
                     "       ledgo_window_shots --budget OUT\n"
                     "       ledgo_window_shots --analysis-totals OUT\n"
                     "       ledgo_window_shots --ledger-messages OUT\n"
                     "       ledgo_window_shots --details OUT\n"
                     "       ledgo_window_shots --worth OUT\n"
                     "       ledgo_window_shots --paste OUT\n"
                     "       ledgo_window_shots --csv-import OUT\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    fakes::SetEventPump([] { QCoreApplication::processEvents(); });
    ui::InstallFontFallback();
    if (set) {
        set(QString::fromStdString(args[1]));
    } else {
        Windows(QString::fromStdString(args[0]), args.size() > 1 ? QString::fromStdString(args[1]) : QString());
    }
    return saved ? 0 : 1;
}
