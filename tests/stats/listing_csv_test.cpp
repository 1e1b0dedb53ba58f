// The statistics window's listing out to a CSV file: the menu item, the file
// as a spreadsheet reads it, and an empty selection.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "stats/toukei.h"
#include "storage/csv.h"
#include "storage/file_io.h"
#include "support/fakes.h"

namespace {

TEST(ListingCsv, ExportsTheListingWithPlainAmounts) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    AppObjects app;
    app.Settings.UserName = "花子";
    app.StoreList.Append({1, "駅前店"});
    app.Plays.Replace({{1999, 7, 20, 2000, 3000, 1, 0, "初当たり, 確変"}, {1999, 7, 24, 12000, 4500, 2, 0, ""}});
    Toukei w(app, fx.services);
    QStringList names;
    for (QAction* a : w.findChild<QMenu*>("MFile")->actions()) names << a->objectName();
    EXPECT_EQ(names, (QStringList{"FCSV", "SCsvExport", "FSep1", "FEnd"}));

    fx.files.SetNextPath(dir.path() + "/list.csv");
    w.findChild<QAction*>("SCsvExport")->trigger();
    ASSERT_EQ(fx.files.saves.size(), 1u);
    EXPECT_EQ(fx.files.saves[0].suggestedName, "花子_20261212.csv");
    std::string bytes;
    ASSERT_TRUE(storage::ReadFileBytes(dir.path() + "/list.csv", bytes));
    EXPECT_EQ(bytes,
              "\xEF\xBB\xBF"
              "年,月,日,曜,投資,回収,収支,店名,台名,コメント\r\n"
              "1999,7,20,火,2000,3000,1000,駅前店,(不明),\"初当たり, 確変\"\r\n"
              "1999,7,24,土,12000,4500,-7500,(不明),(不明),\r\n");
    EXPECT_TRUE(fx.dialogs.shown.empty());

    // No play selected: the listing's 該当なし row is not a play.
    app.Plays.Replace({});
    Toukei none(app, fx.services);
    none.findChild<QAction*>("SCsvExport")->trigger();
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "書き出す成績がありません。");
    EXPECT_EQ(fx.files.saves.size(), 1u);
}

}  // namespace
