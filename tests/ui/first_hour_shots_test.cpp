// Pictures of what a new player meets in the first hour: a file dialog, the
// editor after an entry, the preview of a file read a second time and the
// month chart's tooltip. Taken only when LEDGO_FIRST_HOUR_SHOTS names a
// folder; run on a real (virtual) display with LEDGO_KEEP_PLATFORM set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include <QChart>
#include <QChartView>
#include <QStackedBarSeries>
#include <QToolTip>

#include "analysis/chart_tab.h"
#include "entry/csv_preview.h"
#include "entry/entry_grid.h"
#include "master/entry_editor.h"
#include "storage/file_io.h"
#include "support/fakes.h"
#include "ui/look.h"

namespace {

TEST(FirstHourShots, Windows) {
    const char* folder = std::getenv("LEDGO_FIRST_HOUR_SHOTS");
    if (!folder) GTEST_SKIP() << "set LEDGO_FIRST_HOUR_SHOTS to a folder to take the pictures";
    const QString out = QString::fromLocal8Bit(folder);
    ui::InstallFontFallback();
    // Qt's translations are installed before the file dialog is built, so that the dialog's own
    // texts come out in Japanese in file_dialog_ja.png.
    ui::InstallQtTranslations();
    fakes::FakeServices fx;
    fakes::TempWorkDir dir;
    AppObjects app;
    // Two files, each holding "x", give the dialog something to list. Only the first name is used
    // again, as the path shown by CsvPreview.
    ASSERT_TRUE(storage::AppendFileBytes(dir.path() + "/taro_20261212.csv", "x"));
    ASSERT_TRUE(storage::AppendFileBytes(dir.path() + "/2025年の成績.csv", "x"));

    {
        QFileDialog dialog(nullptr, QString::fromUtf8("CSVファイルから読み込み"), QString::fromStdString(dir.path()),
                           QString::fromUtf8("CSV・テキストファイル (*.csv *.txt *.tsv);;すべてのファイル (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        // qWait keeps processing events while it waits, which gives the dialog time to lay itself
        // out and draw before the grab.
        QTest::qWait(300);
        EXPECT_TRUE(dialog.grab().save(out + "/file_dialog_ja.png"));
    }
    {
        app.StoreList.Append({1, "ひまわり駅前"});
        EntryEditor ed(EntryEditor::Kind::Store, app, fx.services);
        ed.show();
        QTest::qWait(100);
        // Store 1 already exists, so adding id 2 named 本店 shows the editor after an entry; that
        // picture is editor_next_id.
        ed.findChild<QLineEdit*>("DId")->setText("2");
        ed.findChild<QLineEdit*>("DName")->setText(QString::fromUtf8("本店"));
        QTest::mouseClick(ed.findChild<QPushButton*>("DAdd"), Qt::LeftButton);
        QTest::qWait(100);
        EXPECT_TRUE(ed.grab().save(out + "/editor_next_id.png"));
        auto* list = ed.findChild<QListWidget*>("SList");
        // Clicking the centre of item(1), the second entry in the list, selects it for the
        // editor_002 picture.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::qWait(100);
        EXPECT_TRUE(ed.grab().save(out + "/editor_002.png"));
    }
    {
        // A dozen plays exported, then read back in: all of them are there already.
        app.StoreList.Append({2, "本店"});
        app.MachineList.Append({1, "海物語"});
        app.MachineList.Append({2, "エヴァ"});
        std::vector<PlayRecord> plays;
        for (int16_t i = 0; i < 12; ++i) {
            // These are twelve plays. Months are 11 and 12 (i / 8), and days are 1 + (i * 3) % 28.
            // Investment is 10000 + 1000 * i, and the payout repeats 0, 12000, 24000. Store and
            // machine alternate between 1 and 2, and only the fifth play has a comment.
            plays.push_back(PlayRecord{2026, int16_t(11 + i / 8), int16_t(1 + (i * 3) % 28), 10000 + 1000 * i,
                                       (i % 3) * 12000, int16_t(1 + i % 2), int16_t(1 + i % 2), i == 4 ? "確変3回" : ""});
        }
        app.Plays.Replace(plays);
        entry::EntryGrid grid(app, fx.services);
        grid.Form_Load();
        const std::string path = dir.path() + "/taro_20261212.csv";
        // The grid's own CSV text is read back, so every row it brings is already in the ledger.
        // That repeat is what the preview is pictured showing.
        const storage::CsvImport imported = grid.ReadCsv(grid.CsvFileText());
        CsvPreview preview(imported, path, app.Calendar);
        preview.show();
        QTest::qWait(200);
        EXPECT_TRUE(preview.grab().save(out + "/csv_preview_again.png"));
    }
    {
        std::vector<PlayRecord> plays;
        for (int i = 0; i < 120; ++i) {
            // There are 120 plays, five per month: i from 0 to 59 covers months 1 to 12 of 2025,
            // and i from 60 to 119 covers 2026.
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
        // This finds the bar with the largest absolute balance. Because the comparison is strict,
        // the earliest of equal bars is kept.
        for (int i = 0; i < int(bars.size()); ++i) {
            if (std::abs(bars[size_t(i)].stats.balance) > std::abs(bars[size_t(tall)].stats.balance)) tall = i;
        }
        auto* view = chart.findChild<QChartView*>("BChartView");
        // The target is a point halfway up that bar in value coordinates. It is mapped through the
        // first series to a chart position, then to the scene, then to view coordinates, so the
        // mouse rests inside the bar.
        const QPointF inBar = chart.Chart()->mapToPosition(
            QPointF(tall, double(bars[size_t(tall)].stats.balance) / 2), chart.Chart()->series().front());
        const QPoint at = view->mapFromScene(chart.Chart()->mapToScene(inBar));
        QTest::mouseMove(view->viewport(), at);
        QTest::qWait(2500);  // the mouse rests well past the tooltip delay
        EXPECT_TRUE(QToolTip::isVisible());
        // The picture is grabbed from the screen rather than with widget.grab, because the tooltip
        // is its own top-level window and is not part of the chart widget.
        const QRect area(chart.mapToGlobal(QPoint(0, 0)), chart.size());
        EXPECT_TRUE(QGuiApplication::primaryScreen()
                        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                        .save(out + "/chart_tooltip.png"));
    }
}

}  // namespace
