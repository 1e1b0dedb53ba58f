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

#include "master/entry_editor.h"
#include "support/fakes.h"
#include "ui/look.h"

namespace {

TEST(FirstHourShots, Windows) {
    const char* folder = std::getenv("LEDGO_FIRST_HOUR_SHOTS");
    if (!folder) GTEST_SKIP() << "set LEDGO_FIRST_HOUR_SHOTS to a folder to take the pictures";
    const QString out = QString::fromLocal8Bit(folder);
    ui::InstallFontFallback();
    ui::InstallQtTranslations();
    fakes::FakeServices fx;
    AppObjects app;

    {
        QFileDialog dialog(nullptr, QString::fromUtf8("CSVファイルから読み込み"), QDir::tempPath(),
                           QString::fromUtf8("CSV・テキストファイル (*.csv *.txt *.tsv);;すべてのファイル (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        QTest::qWait(300);
        EXPECT_TRUE(dialog.grab().save(out + "/file_dialog_ja.png"));
    }
    {
        app.StoreList.Append({1, "ひまわり駅前"});
        EntryEditor ed(EntryEditor::Kind::Store, app, fx.services);
        ed.show();
        QTest::qWait(100);
        ed.findChild<QLineEdit*>("DId")->setText("2");
        ed.findChild<QLineEdit*>("DName")->setText(QString::fromUtf8("本店"));
        QTest::mouseClick(ed.findChild<QPushButton*>("DAdd"), Qt::LeftButton);
        QTest::qWait(100);
        EXPECT_TRUE(ed.grab().save(out + "/editor_next_id.png"));
        auto* list = ed.findChild<QListWidget*>("SList");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::qWait(100);
        EXPECT_TRUE(ed.grab().save(out + "/editor_002.png"));
    }
}

}  // namespace
