// The main window's budget: the settings dialog from the 設定 menu and the
// line at the window's foot with this month's figures against the limits.
#include <QSpinBox>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <limits>
#include <optional>

#include "core/budget.h"
#include "shell/budget_dialog.h"
#include "shell_helpers.h"
#include "ui/figure_fit.h"
#include "ui/look.h"

using shelltest::Child;
using shelltest::Harness;
using shelltest::WriteUser;

namespace {

// Answers "予算の設定" with the limits given (nothing = ｷｬﾝｾﾙ).
void AnswerBudget(Harness& h, std::optional<BudgetLimits> limits) {
    h.during = [limits](QDialog& d) {
        if (d.objectName() != "BudgetDialog") return;
        EXPECT_EQ(d.windowTitle(), "予算の設定");
        if (!limits) {
            Child<QPushButton>(d, "BudgetCancel")->click();
            return;
        }
        for (const budget::LimitField& f : budget::kLimitFields) {
            auto* box = Child<QSpinBox>(d, f.key);
            EXPECT_EQ(box->singleStep(), 1000);
            box->setValue((*limits).*f.field);
        }
        Child<QPushButton>(d, "BudgetOK")->click();
    };
}

struct Foot {
    bool shown;
    QStringList lines;  // as a person reads them
    bool red;
};

Foot ReadFoot(Harness& h) {
    QCoreApplication::processEvents();
    auto* line = Child<QLabel>(*h.form, "BudgetLine");
    const bool red = line->text().contains(ui::kLossColour.name());
    QTextDocument doc;
    doc.setHtml(line->text());
    QStringList lines = doc.toPlainText().split(QChar('\n'));
    for (const QString& l : lines) {
        // Nothing is cut: each line fits the label's width in its font.
        if (line->isVisible()) {
            EXPECT_LE(ui::TextPixels(line->font(), l), line->contentsRect().width()) << l.toStdString();
        }
    }
    if (!line->isVisible()) lines.clear();
    return Foot{line->isVisible(), lines, red};
}

}  // namespace

TEST(MainFormBudget, TheFootLineFollowsTheLimitsThePlaysAndTheMonth) {
    Harness h;
    h.fake.clock.year = 1999;
    h.fake.clock.month = 7;
    WriteUser("taro", 0, {{30000, 0}, {5000, 1000}});  // July 1999
    h.SetStartUser("taro");
    h.Start();
    MainForm& f = *h.form;
    const QSize bare = f.size();
    const QRect client = f.centralWidget()->geometry();
    const QRect button = Child<QWidget>(f, "MDaiAdd")->geometry();

    // No limit set: no line, the window as the design draws it.
    EXPECT_FALSE(ReadFoot(h).shown);
    EXPECT_EQ(f.centralWidget()->size(), QSize(ui::Twips(6360), ui::Twips(4560)));

    // A day or week limit alone warns at OK; the line is for the month.
    AnswerBudget(h, BudgetLimits{3000, 10000, 0, 0});
    h.Trigger("CBudget");
    EXPECT_FALSE(ReadFoot(h).shown);
    EXPECT_TRUE(h.app.Settings.Corrected);
    EXPECT_TRUE(h.Action("FSave")->isEnabled());

    AnswerBudget(h, BudgetLimits{3000, 10000, 40000, 20000});
    h.Trigger("CBudget");
    EXPECT_EQ(h.app.Settings.Budget, (BudgetLimits{3000, 10000, 40000, 20000}));
    Foot foot = ReadFoot(h);
    EXPECT_TRUE(foot.shown);
    EXPECT_EQ(foot.lines, QStringList({"今月の投資 ¥35,000 / ¥40,000", "今月の負け ¥34,000 / ¥20,000（¥14,000 超過）"}));
    EXPECT_TRUE(foot.red);
    // The window grows by the line; the design's controls keep their places.
    EXPECT_EQ(f.width(), bare.width());
    EXPECT_GT(f.height(), bare.height());
    EXPECT_EQ(f.centralWidget()->geometry(), client);
    EXPECT_EQ(Child<QWidget>(f, "MDaiAdd")->geometry(), button);
    EXPECT_GE(f.statusBar()->geometry().top(), client.bottom());

    // New plays show at the next activation, as the record does.
    h.app.Plays.DataWrite(1999, 7, 20, 10000, 30000, 0, 0, "");
    h.app.Recalc();
    f.Form_Activate();
    EXPECT_EQ(ReadFoot(h).lines, QStringList({"今月の投資 ¥45,000 / ¥40,000（¥5,000 超過）", "今月の負け ¥14,000 / ¥20,000"}));

    // The clock turns the month: the minute's refresh shows August.
    EXPECT_TRUE(Child<QTimer>(f, "BudgetClock")->isActive());
    h.fake.clock.month = 8;
    f.RefreshBudgetLine();
    foot = ReadFoot(h);
    EXPECT_EQ(foot.lines, QStringList({"今月の投資 ¥0 / ¥40,000", "今月の負け ¥0 / ¥20,000"}));
    EXPECT_FALSE(foot.red);

    // ｷｬﾝｾﾙ keeps the limits; all limits back to なし takes the line away.
    AnswerBudget(h, std::nullopt);
    h.Trigger("CBudget");
    EXPECT_EQ(h.app.Settings.Budget.BudgetMonth, 40000);
    AnswerBudget(h, BudgetLimits{});
    h.Trigger("CBudget");
    EXPECT_FALSE(ReadFoot(h).shown);
    EXPECT_EQ(f.size(), bare);
}

TEST(MainFormBudget, LimitsBelongToThePlayerAndAreSaved) {
    Harness h;
    WriteUser("taro", 0, {{1000, 0}});
    WriteUser("hana", 0);
    h.SetStartUser("taro");
    h.Start();
    AnswerBudget(h, BudgetLimits{0, 0, 50000, 0});
    h.Trigger("CBudget");
    h.Click("MSave");
    EXPECT_FALSE(h.app.Settings.Corrected);
    EXPECT_NE(shelltest::ReadBytes("taro.lgd").find("\"BudgetMonth\",50000\r\n"), std::string::npos);

    // Another player has none of them; coming back brings them back.
    h.pick = "hana";
    h.Trigger("FPSelect");
    EXPECT_EQ(h.app.Settings.Budget, BudgetLimits());
    EXPECT_FALSE(ReadFoot(h).shown);
    h.pick = "taro";
    h.Trigger("FPSelect");
    EXPECT_EQ(h.app.Settings.Budget.BudgetMonth, 50000);
    EXPECT_TRUE(ReadFoot(h).shown);
}

TEST(MainFormBudget, LongFiguresStayWholeInTheWindowsWidth) {
    Harness h;
    h.fake.clock.year = 1999;
    h.fake.clock.month = 7;
    const int32_t most = std::numeric_limits<int32_t>::max();
    WriteUser("taro", 0, {{most, 0}, {most, 0}, {most, 0}});
    h.SetStartUser("taro");
    h.Start();
    const int width = h.form->width();
    AnswerBudget(h, BudgetLimits{0, 0, budget::kMaxLimit, 1000});
    h.Trigger("CBudget");
    const Foot foot = ReadFoot(h);  // checks that each line fits
    ASSERT_EQ(foot.lines.size(), 2);
    EXPECT_TRUE(foot.lines[0].startsWith("今月の投資 ¥6,442,450,941 / ¥999,999,000（")) << foot.lines[0].toStdString();
    EXPECT_EQ(h.form->width(), width);
    EXPECT_GE(Child<QLabel>(*h.form, "BudgetLine")->font().pointSizeF(), 8.0);
}

TEST(MainFormBudget, WithoutAPlayerThereIsNoBudgetToSet) {
    Harness h;
    h.Start();  // the selection is cancelled
    EXPECT_FALSE(h.Action("CBudget")->isEnabled());
}
