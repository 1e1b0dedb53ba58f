// The dialog doubles are strict: a box nobody queued an answer for fails the
// test and names what it asked, unless the test allows default answers.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace {

TEST(FakeDialogs, AnUnexpectedBoxFailsNamingItsTextUnlessDefaultsAreAllowed) {
    fakes::FakeDialogs dialogs;
    ui::Answer answer = ui::Answer::Cancel;
    EXPECT_NONFATAL_FAILURE(answer = dialogs.MsgBox("保存しますか？", ui::Buttons::YesNo, ui::Icon::Question, ""),
                            "unexpected message box: \"保存しますか？\"");
    EXPECT_EQ(answer, ui::Answer::Yes);
    std::string typed = "left over";
    bool ok = true;
    EXPECT_NONFATAL_FAILURE(ok = dialogs.InputBox("新規ユーザ名を入力して下さい。", "新規ユーザ入力", "", typed),
                            "unexpected input box: \"新規ユーザ名を入力して下さい。\"");
    EXPECT_FALSE(ok);
    EXPECT_EQ(typed, "");

    // Allowed: the first button, and Cancel for an input box; both still recorded.
    dialogs.allowDefaultAnswers = true;
    EXPECT_EQ(dialogs.MsgBox("削除しますか？", ui::Buttons::OKCancel, ui::Icon::Exclamation, ""), ui::Answer::OK);
    EXPECT_FALSE(dialogs.InputBox("フォルダを指定して下さい。", "", "C:\\", typed));
    EXPECT_EQ(dialogs.shown.size(), 2u);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].defaultAnswer, "C:\\");
}

TEST(FakeDialogs, QueuedAnswersComeInOrder) {
    fakes::FakeDialogs dialogs;
    dialogs.SetNextAnswer(ui::Answer::No);
    dialogs.SetNextInput("たろう");
    dialogs.SetNextInput("じろう", false);
    EXPECT_EQ(dialogs.MsgBox("保存しますか？", ui::Buttons::YesNoCancel, ui::Icon::Question, ""), ui::Answer::No);
    std::string typed;
    EXPECT_TRUE(dialogs.InputBox("名前", "", "", typed));
    EXPECT_EQ(typed, "たろう");
    EXPECT_FALSE(dialogs.InputBox("名前", "", "", typed));  // cancelled: nothing typed comes back
    EXPECT_EQ(typed, "");
}

}  // namespace
