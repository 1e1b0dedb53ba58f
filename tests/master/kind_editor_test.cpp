// The kinds editor, driven through its controls by objectName.
#include "master/kind_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "master/kind_list.h"
#include "support/fakes.h"
#include "support/gui.h"

namespace {

using gui::Child;
using gui::Click;

QStringList ListLines(KindEditor& ed) {
    QStringList out;
    auto* list = Child<QListWidget>(ed, "SList");
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

void ClickLine(KindEditor& ed, int row) {
    auto* list = Child<QListWidget>(ed, "SList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Types text key by key; characters beyond ASCII arrive as keys carrying text,
// as an input method commits them.
void Put(KindEditor& ed, const char* box, const QString& text) {
    auto* edit = Child<QLineEdit>(ed, box);
    edit->clear();
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(edit, ch.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

class KindEditorTest : public ::testing::Test {
protected:
    fakes::FakeServices fake;
    AppObjects app;
};

TEST_F(KindEditorTest, AnEmptyListTakesTheUsualFourThenEditsThemUntilOK) {
    KindEditor ed(app, fake.services);
    ed.show();
    EXPECT_EQ(ed.objectName(), "ShubetsuAdd");
    EXPECT_EQ(ed.windowTitle(), "種別データ追加");
    for (const char* name : {"SList", "DId", "DName", "DLendPrice", "DUnit", "DExchangePrice", "DAdd", "DUsual",
                             "DDel", "OK", "Cancel"}) {
        EXPECT_FALSE(Child<QWidget>(ed, name)->accessibleName().isEmpty()) << name;
    }
    EXPECT_TRUE(ListLines(ed).isEmpty());
    Click(ed, "DUsual");
    EXPECT_EQ(ListLines(ed), (QStringList{"001,4円パチンコ　4.00円/玉　交換4.00円", "002,1円パチンコ　1.00円/玉　交換1.00円",
                                          "003,20円スロット　20.00円/枚　交換20.00円",
                                          "004,5円スロット　5.00円/枚　交換5.00円"}));
    EXPECT_FALSE(Child<QPushButton>(ed, "DUsual")->isEnabled());  // only for an empty list

    // Choosing a line fills the boxes; a new 交換単価 replaces it after asking.
    ClickLine(ed, 0);
    EXPECT_EQ(Child<QLineEdit>(ed, "DId")->text(), "001");
    EXPECT_EQ(Child<QLineEdit>(ed, "DLendPrice")->text(), "4.00");
    EXPECT_EQ(Child<QComboBox>(ed, "DUnit")->currentText(), "玉");
    Put(ed, "DExchangePrice", "3.57");
    fake.dialogs.SetNextAnswer(ui::Answer::OK);
    Click(ed, "DAdd");
    EXPECT_EQ(fake.dialogs.shown.back().caption, "変更確認");
    EXPECT_EQ(ListLines(ed)[0], "001,4円パチンコ　4.00円/玉　交換3.57円");

    // A new kind; an empty 交換単価 is 等価.
    Put(ed, "DId", "12");
    Put(ed, "DName", "ジャグラー");
    Put(ed, "DLendPrice", "２０");
    Child<QComboBox>(ed, "DUnit")->setCurrentIndex(1);
    Put(ed, "DExchangePrice", "");
    Click(ed, "DAdd");
    EXPECT_EQ(ListLines(ed).back(), "012,ジャグラー　20.00円/枚　交換20.00円");

    // Prices it cannot read are named, and nothing is added.
    const size_t shown = fake.dialogs.shown.size();
    for (const char* bad : {"4.005", "abc", "100000"}) {
        Put(ed, "DId", "13");
        Put(ed, "DLendPrice", bad);
        fake.dialogs.SetNextAnswer(ui::Answer::OK);
        Click(ed, "DAdd");
        EXPECT_EQ(ListLines(ed).size(), 5) << bad;
    }
    EXPECT_EQ(fake.dialogs.shown.size(), shown + 3);
    EXPECT_EQ(fake.dialogs.shown.back().text.rfind("貸し単価は", 0), 0u);

    ClickLine(ed, 1);
    fake.dialogs.SetNextAnswer(ui::Answer::OK);
    Click(ed, "DDel");
    EXPECT_EQ(ListLines(ed).size(), 4);

    EXPECT_EQ(app.KindList.Count(), 0);  // nothing before OK
    Click(ed, "OK");
    EXPECT_EQ(ed.result(), QDialog::Accepted);
    EXPECT_TRUE(app.Settings.Corrected);
    const std::vector<KindRecord> expected = {{1, "4円パチンコ", 400, KindUnit::Ball, 357},
                                              {3, "20円スロット", 2000, KindUnit::Medal, 2000},
                                              {4, "5円スロット", 500, KindUnit::Medal, 500},
                                              {12, "ジャグラー", 2000, KindUnit::Medal, 2000}};
    EXPECT_EQ(app.KindList.Records(), expected);
}

// As in the store and machine editors: Enter adds, the next Id is offered and
// the name box takes the next name; a name already listed is asked about first.
TEST_F(KindEditorTest, EnterAddsAndOffersTheNextId) {
    app.KindList.Replace(UsualKinds());
    KindEditor ed(app, fake.services);
    ed.show();
    ed.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
    auto* id = Child<QLineEdit>(ed, "DId");
    auto* name = Child<QLineEdit>(ed, "DName");
    EXPECT_EQ(name->toolTip(), QString::fromUtf8("全角8文字（半角16文字）まで"));

    Put(ed, "DId", "7");
    Put(ed, "DName", "スマスロ");
    Put(ed, "DLendPrice", "20");
    Child<QComboBox>(ed, "DUnit")->setCurrentIndex(1);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(ListLines(ed).back(), "007,スマスロ　20.00円/枚　交換20.00円");
    EXPECT_EQ(id->text(), "008");
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(Child<QLineEdit>(ed, "DLendPrice")->text(), "20.00");  // kept for a kind like the last
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_TRUE(fake.dialogs.shown.empty());

    // The name of Id 1: asked, and declined.
    fake.dialogs.SetNextAnswer(ui::Answer::Cancel);
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString::fromUtf8("4円パチンコ"), Qt::NoModifier);
    QTest::keyClick(name, Qt::Key_Enter);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, "「4円パチンコ」は ID 1 にもあります。追加しますか？");
    EXPECT_EQ(ListLines(ed).size(), 5);
    EXPECT_EQ(id->text(), "008");

    // Esc closes nothing.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(ed.isVisible());
}

// The boxes the editors share: the Id box shows three digits whole (a box too
// narrow scrolls its text to keep the cursor in view, so the pictures with the
// cursor at either end would differ) and the name box takes 16 bytes.
TEST_F(KindEditorTest, IdAndNameBoxesAsInTheOtherEditors) {
    KindEditor ed(app, fake.services);
    ed.show();
    auto* id = Child<QLineEdit>(ed, "DId");
    id->setReadOnly(true);  // no cursor drawn
    for (char d = '0'; d <= '9'; ++d) {
        const QString text(3, QChar(d));
        id->setText(text);
        id->setCursorPosition(0);
        const QImage start = id->grab().toImage();
        id->setCursorPosition(3);
        EXPECT_EQ(start, id->grab().toImage()) << text.toStdString();
    }
    Put(ed, "DName", "あいうえおかきくけ");
    EXPECT_EQ(Child<QLineEdit>(ed, "DName")->text(), "あいうえおかきく");
}

TEST_F(KindEditorTest, CancelKeepsTheList) {
    app.KindList.Replace(UsualKinds());
    KindEditor ed(app, fake.services);
    ed.show();
    EXPECT_FALSE(Child<QPushButton>(ed, "DUsual")->isEnabled());
    ClickLine(ed, 0);
    fake.dialogs.SetNextAnswer(ui::Answer::OK);
    Click(ed, "DDel");
    Click(ed, "Cancel");
    EXPECT_EQ(ed.result(), QDialog::Rejected);
    EXPECT_EQ(app.KindList.Records(), UsualKinds());
    EXPECT_FALSE(app.Settings.Corrected);
}

TEST(KindPrices, ReadAndShownInHundredthsOfAYen) {
    struct Case {
        const char* text;
        std::optional<int32_t> hundredths;
    };
    const Case cases[] = {{"4", 400},        {"4.00", 400},           {"3.57", 357},       {"0.5", 50},
                          {"２０．５", 2050}, {" 20 ", 2000},          {".25", 25},         {"99999.99", 9999999},
                          {"", std::nullopt}, {"4.005", std::nullopt}, {"-1", std::nullopt}, {"1e3", std::nullopt},
                          {"100000", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(master::PriceFromText(c.text), c.hundredths) << c.text;
        if (c.hundredths) {
            EXPECT_EQ(master::PriceFromText(master::PriceText(*c.hundredths)), c.hundredths);
        }
    }
    EXPECT_EQ(master::PriceText(357), "3.57");
    EXPECT_EQ(master::PriceText(5), "0.05");
}

}  // namespace
