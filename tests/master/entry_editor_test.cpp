#include "master/entry_editor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "support/fakes.h"
#include "support/gui.h"
#include "ui/look.h"

namespace {

using gui::Child;

QStringList ListLines(EntryEditor& ed) {
    QStringList out;
    auto* list = Child<QListWidget>(ed, "SList");
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

void ClickLine(EntryEditor& ed, int row) {
    auto* list = Child<QListWidget>(ed, "SList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void Click(EntryEditor& ed, const char* button) { QTest::mouseClick(Child<QPushButton>(ed, button), Qt::LeftButton); }

// Types text key by key; characters beyond ASCII arrive as keys carrying text,
// as an input method commits them.
void Type(EntryEditor& ed, const char* box, const QString& text) {
    auto* edit = Child<QLineEdit>(ed, box);
    edit->clear();
    for (int i = 0; i < text.size(); ++i) {
        const int n = text.at(i).isHighSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        if (ch.at(0).unicode() < 0x80) {
            QTest::keyClick(edit, ch.at(0).toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, ch, Qt::NoModifier);
        }
    }
}

class EditorTest : public ::testing::Test {
protected:
    fakes::FakeServices fake;
    AppObjects app;
};

TEST_F(EditorTest, BothEditorsFollowTheirTables) {
    struct Case {
        EntryEditor::Kind kind;
        const char* name;
        QString title, listHeading, nameHeading;
        int nameHeadingWidth, okLeft, cancelLeft, height, buttonTop;
    } cases[] = {
        {EntryEditor::Kind::Store, "MiseAdd", "店データ追加", "ID , 店名", "店名 (16Bytesまで)", 1695, 2160, 3120,
         3015, 2520},
        // The machine editor is taller by its スペック boxes.
        {EntryEditor::Kind::Machine, "DaiAdd", "台データ追加", "ID , 台名", "台名(16Bytesまで)", 1575, 2280, 3240,
         4695, 4260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryEditor ed(c.kind, app, fake.services);
        EXPECT_EQ(ed.objectName(), c.name);
        EXPECT_EQ(ed.windowTitle(), c.title);
        EXPECT_EQ(ed.minimumSize(), QSize(ui::Twips(4680), ui::Twips(c.height)));
        EXPECT_EQ(ed.maximumSize(), ed.minimumSize());
        EXPECT_EQ(Child<QLabel>(ed, "Label4")->text(), c.title);
        EXPECT_EQ(Child<QLabel>(ed, "Label3")->text(), c.listHeading);
        EXPECT_EQ(Child<QLabel>(ed, "Label2")->text(), c.nameHeading);
        EXPECT_EQ(Child<QLabel>(ed, "Label2")->width(), ui::Twips(c.nameHeadingWidth));
        EXPECT_EQ(Child<QPushButton>(ed, "OK")->geometry(), ui::TwipsRect(c.okLeft, c.buttonTop, 735, 255));
        EXPECT_EQ(Child<QPushButton>(ed, "Cancel")->geometry(), ui::TwipsRect(c.cancelLeft, c.buttonTop, 735, 255));
        EXPECT_EQ(ed.findChild<QLineEdit*>("DOdds") != nullptr, c.kind == EntryEditor::Kind::Machine);
        EXPECT_EQ(Child<QLineEdit>(ed, "DId")->maxLength(), 3);
        EXPECT_FALSE(Child<QLineEdit>(ed, "DId")->testAttribute(Qt::WA_InputMethodEnabled));
        for (const char* name : {"DId", "DName", "SList", "DAdd", "DDel", "OK", "Cancel"}) {
            QWidget* w = Child<QWidget>(ed, name);
            EXPECT_FALSE(w->accessibleName().isEmpty()) << name;
        }
        // Enter presses the focused button, else 追加.
        for (const char* name : {"DAdd", "DDel", "OK", "Cancel"}) {
            EXPECT_TRUE(Child<QPushButton>(ed, name)->autoDefault()) << name;
            EXPECT_EQ(Child<QPushButton>(ed, name)->isDefault(), std::string(name) == "DAdd") << name;
        }
        EXPECT_NE(ed.findChild<QLabel*>(c.kind == EntryEditor::Kind::Store ? "MMiseAdd" : "MDaiAdd"), nullptr);
        EXPECT_FALSE(Child<QLabel>(ed, "Yajirushi")->pixmap().isNull());
    }
}

// The machine editor's スペック: typed with the entry, its border shown at each
// kind's prices, kept by 追加, shown again when the line is chosen, gone with
// its entry, and stored only on OK.
TEST_F(EditorTest, MachineSpecsGoWithTheirEntry) {
    app.KindList.Replace(UsualKinds());
    app.MachineList.Append({3, "海"});
    app.MachineSpecs.Set({3, 0, 0, 10550});
    EntryEditor ed(EntryEditor::Kind::Machine, app, fake.services);
    ed.show();
    auto* border = Child<QLabel>(ed, "DBorder");
    EXPECT_TRUE(border->text().startsWith(QString::fromUtf8("スペック（任意）")));
    Type(ed, "DId", "12");
    Type(ed, "DName", "Eva");
    Type(ed, "DOdds", "319.7");
    Type(ed, "DBalls", "1500");
    EXPECT_EQ(border->text(), QString::fromUtf8("4円パチンコ　ボーダー 53.3回/千円\n1円パチンコ　ボーダー 213.1回/千円"));
    Click(ed, "DAdd");
    EXPECT_EQ(ListLines(ed), (QStringList{"003,海", "012,Eva"}));
    EXPECT_EQ(Child<QLineEdit>(ed, "DOdds")->text(), "");  // ready for the next entry

    // A box it cannot read adds nothing and says which.
    fake.dialogs.SetNextAnswer(ui::Answer::OK);
    Type(ed, "DName", "X");
    Type(ed, "DRate", "約105");
    EXPECT_EQ(border->text().toStdString(), master::SpecProblemText(master::SpecBox::Rate));
    Click(ed, "DAdd");
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, master::SpecProblemText(master::SpecBox::Rate));
    EXPECT_EQ(ListLines(ed).size(), 2);

    // Choosing a line shows its スペック.
    ClickLine(ed, 0);
    EXPECT_EQ(Child<QLineEdit>(ed, "DRate")->text(), "105.5");
    EXPECT_EQ(Child<QLineEdit>(ed, "DOdds")->text(), "");
    EXPECT_TRUE(border->text().contains(QString::fromUtf8("20円スロット　期待値 ¥3,300/千G")));
    ClickLine(ed, 1);
    EXPECT_EQ(Child<QLineEdit>(ed, "DOdds")->text(), "319.7");

    // Deleting 海 takes its スペック along; nothing is stored before OK.
    ClickLine(ed, 0);
    fake.dialogs.SetNextAnswer(ui::Answer::OK);
    Click(ed, "DDel");
    EXPECT_EQ(app.MachineSpecs.Count(), 1);
    Click(ed, "OK");
    ASSERT_EQ(app.MachineSpecs.Count(), 1);
    EXPECT_EQ(app.MachineSpecs.Records()[0], (MachineSpec{12, 31970, 1500, 0}));

    // Without kinds the editor says where the prices come from.
    app.KindList.Clear();
    EntryEditor bare(EntryEditor::Kind::Machine, app, fake.services);
    bare.show();
    ClickLine(bare, 0);
    EXPECT_TRUE(Child<QLabel>(bare, "DBorder")->text().startsWith(QString::fromUtf8("種別がありません")));
}

TEST_F(EditorTest, TabWalksTheBoxesThenTheButtonsThenTheList) {
    EntryEditor ed(EntryEditor::Kind::Store, app, fake.services);
    EXPECT_EQ(gui::TabWalk(ed, "DId", 7), (QStringList{"DId", "DName", "DAdd", "OK", "Cancel", "DDel", "SList"}));
}

TEST_F(EditorTest, AddChooseDeleteThenOKReplacesTheStoreList) {
    app.StoreList.Append({3, "C"});
    app.MachineList.Append({1, "M"});
    EntryEditor ed(EntryEditor::Kind::Store, app, fake.services);
    ed.show();
    EXPECT_EQ(ListLines(ed), QStringList{"003,C"});
    EXPECT_TRUE(Child<QLineEdit>(ed, "DId")->text().isEmpty());

    Type(ed, "DId", "7");
    Type(ed, "DName", "Aa");
    Click(ed, "DAdd");
    EXPECT_EQ(ListLines(ed), (QStringList{"003,C", "007,Aa"}));
    // Ready for the next: the name box empty, the next Id offered.
    EXPECT_EQ(Child<QLineEdit>(ed, "DName")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(ed, "DId")->text(), "008");

    // Choosing a line fills the boxes; renaming it asks before replacing.
    ClickLine(ed, 0);
    EXPECT_EQ(Child<QLineEdit>(ed, "DId")->text(), "003");
    EXPECT_EQ(Child<QLineEdit>(ed, "DName")->text(), "C");
    Type(ed, "DName", "Cc");
    fake.dialogs.SetNextAnswer(ui::Answer::Cancel);
    Click(ed, "DAdd");
    EXPECT_EQ(ListLines(ed), (QStringList{"003,C", "007,Aa"}));
    fake.dialogs.SetNextAnswer(ui::Answer::OK);
    Click(ed, "DAdd");
    EXPECT_EQ(ListLines(ed), (QStringList{"003,Cc", "007,Aa"}));
    ASSERT_EQ(fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(fake.dialogs.shown[1].caption, "変更確認");

    // 削除 with nothing chosen asks nothing.
    Click(ed, "DDel");
    EXPECT_EQ(fake.dialogs.shown.size(), 2u);
    ClickLine(ed, 1);
    fake.dialogs.SetNextAnswer(ui::Answer::OK);
    Click(ed, "DDel");
    EXPECT_EQ(fake.dialogs.shown.back().text, "' 007,Aa ' を削除します。よろしいですか？");
    EXPECT_EQ(ListLines(ed), QStringList{"003,Cc"});

    // Nothing reaches the master list before OK.
    EXPECT_EQ(app.StoreList.Records(), (std::vector<MasterRecord>{{3, "C"}}));
    Click(ed, "OK");
    EXPECT_EQ(ed.result(), QDialog::Accepted);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(app.StoreList.Records(), (std::vector<MasterRecord>{{3, "Cc"}}));
    EXPECT_EQ(app.MachineList.Records(), (std::vector<MasterRecord>{{1, "M"}}));
    EXPECT_TRUE(app.Settings.Corrected);
}

TEST_F(EditorTest, CancelOrClosingDropsEverything) {
    fake.dialogs.allowDefaultAnswers = true;  // the replace question is answered OK
    for (bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "frame" : "button");
        app.MachineList.Clear();
        app.MachineList.Append({1000, "Wide"});
        app.MachineList.Append({5, "Five"});
        EntryEditor ed(EntryEditor::Kind::Machine, app, fake.services);
        ed.show();
        EXPECT_EQ(ListLines(ed), (QStringList{"005,Five", "1000,Wide"}));
        Type(ed, "DId", "6");
        Type(ed, "DName", "Six");
        Click(ed, "DAdd");
        ClickLine(ed, 0);
        Click(ed, "DDel");
        EXPECT_EQ(ListLines(ed), (QStringList{"006,Six", "1000,Wide"}));

        // Esc closes nothing; Enter adds what the boxes still hold.
        QTest::keyClick(Child<QLineEdit>(ed, "DName"), Qt::Key_Escape);
        EXPECT_TRUE(ed.isVisible());
        QTest::keyClick(Child<QLineEdit>(ed, "DName"), Qt::Key_Return);
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(ListLines(ed), (QStringList{"005,Five", "006,Six", "1000,Wide"}));

        if (byFrame) {
            ed.close();
        } else {
            Click(ed, "Cancel");
        }
        EXPECT_FALSE(ed.isVisible());
        EXPECT_EQ(ed.result(), QDialog::Rejected);
        EXPECT_EQ(app.MachineList.Records(), (std::vector<MasterRecord>{{1000, "Wide"}, {5, "Five"}}));
        EXPECT_FALSE(app.Settings.Corrected);
    }
}

TEST_F(EditorTest, WideIdFromAFileSurvivesOK) {
    app.StoreList.Append({1000, "Wide"});
    app.StoreList.Append({2, "Two"});
    EntryEditor ed(EntryEditor::Kind::Store, app, fake.services);
    ed.show();
    ClickLine(ed, 1);  // the Id box cannot hold 1000 and stays empty
    EXPECT_EQ(Child<QLineEdit>(ed, "DId")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(ed, "DName")->text(), "Wide");
    Click(ed, "DAdd");
    Click(ed, "OK");
    EXPECT_EQ(app.StoreList.Records(), (std::vector<MasterRecord>{{2, "Two"}, {1000, "Wide"}}));
    EXPECT_TRUE(fake.dialogs.shown.empty());
}

// Entries go in from the keyboard: Enter adds, the next Id is offered and the
// name box takes the next name; a name already listed is asked about first.
TEST_F(EditorTest, EnterAddsAndOffersTheNextId) {
    app.StoreList.Append({1, "ひまわり駅前"});
    EntryEditor ed(EntryEditor::Kind::Store, app, fake.services);
    ed.show();
    ed.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
    auto* id = Child<QLineEdit>(ed, "DId");
    auto* name = Child<QLineEdit>(ed, "DName");
    EXPECT_EQ(name->toolTip(), QString::fromUtf8("全角8文字（半角16文字）まで"));

    Type(ed, "DId", "2");
    Type(ed, "DName", "本店");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(ListLines(ed), (QStringList{"001,ひまわり駅前", "002,本店"}));
    EXPECT_EQ(id->text(), "003");
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), name);

    // The same name as Id 1: asked, and declined.
    fake.dialogs.SetNextAnswer(ui::Answer::Cancel);
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString::fromUtf8("ひまわり駅前"), Qt::NoModifier);
    QTest::keyClick(name, Qt::Key_Enter);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, "「ひまわり駅前」は ID 1 にもあります。追加しますか？");
    EXPECT_EQ(ListLines(ed).size(), 2);
    EXPECT_EQ(id->text(), "003");

    // Esc closes nothing.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(ed.isVisible());
}

// The Id box shows three digits whole: a box too narrow for its text scrolls
// it to keep the cursor in view, so the picture with the cursor at the start
// and the one with the cursor at the end differ.
TEST_F(EditorTest, IdBoxShowsThreeDigitsWhole) {
    for (EntryEditor::Kind kind : {EntryEditor::Kind::Store, EntryEditor::Kind::Machine}) {
        EntryEditor ed(kind, app, fake.services);
        ed.show();
        auto* id = Child<QLineEdit>(ed, "DId");
        id->setReadOnly(true);  // no cursor drawn
        for (char d = '0'; d <= '9'; ++d) {
            const QString text(3, QChar(d));
            id->setText(text);
            id->setCursorPosition(0);
            const QImage start = id->grab().toImage();
            id->setCursorPosition(3);
            const QImage end = id->grab().toImage();
            EXPECT_EQ(start, end) << text.toStdString();
        }
    }
}

TEST_F(EditorTest, NameBoxTakesAtMostSixteenBytes) {
    fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    EntryEditor ed(EntryEditor::Kind::Store, app, fake.services);
    ed.show();
    auto* name = Child<QLineEdit>(ed, "DName");
    Type(ed, "DName", QString(17, 'a'));
    EXPECT_EQ(name->text(), QString(16, 'a'));
    Type(ed, "DName", QString(15, 'a') + "あ");
    EXPECT_EQ(name->text(), QString(15, 'a'));
    Type(ed, "DName", "あいうえおかきくけ");
    EXPECT_EQ(name->text(), "あいうえおかきく");
    Type(ed, "DName", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁ");
    EXPECT_EQ(name->text(), "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ");

    // A character the file cannot hold is refused with a message when adding.
    Type(ed, "DId", "1");
    Type(ed, "DName", "Aa😀");
    Click(ed, "DAdd");
    EXPECT_TRUE(ListLines(ed).isEmpty());
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, "店名に保存できない文字「😀」が含まれています。");
}

}  // namespace
