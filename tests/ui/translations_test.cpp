// Qt's own dialogs and menus speak Japanese like the rest of the program.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "ui/look.h"

namespace {

TEST(QtTranslations, FileDialogAndTextMenuSpeakJapanese) {
    // The Japanese catalogue is looked for in Qt's own translations folder. When it is absent the
    // test is skipped rather than failed, so it only makes claims on machines that have the file.
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm";
    if (!QFile::exists(file)) GTEST_SKIP() << file.toStdString() << " is missing (qt6-translations-l10n)";
    // The translations are installed before any dialog or menu below is created.
    ASSERT_TRUE(ui::InstallQtTranslations());

    struct Case {
        QFileDialog::AcceptMode mode;
        QDialogButtonBox::StandardButton accept;
        const char* word;
    } cases[] = {{QFileDialog::AcceptOpen, QDialogButtonBox::Open, "開く"},
                 {QFileDialog::AcceptSave, QDialogButtonBox::Save, "保存"}};
    for (const Case& c : cases) {
        QFileDialog dialog(nullptr, QStringLiteral("x"), QDir::tempPath());
        // Forcing the widget-based dialog gives it a QDialogButtonBox child that findChild can
        // reach.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(c.mode);
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QPushButton* accept = box->button(c.accept);
        ASSERT_NE(accept, nullptr);
        // This uses contains rather than equality, so shortcut markers or other characters around
        // the word do not fail the check.
        EXPECT_TRUE(accept->text().contains(QString::fromUtf8(c.word))) << accept->text().toStdString();
        EXPECT_TRUE(box->button(QDialogButtonBox::Cancel)->text().contains(QString::fromUtf8("キャンセル")));
    }

    // The pop-up menu of every text box.
    QLineEdit edit;
    edit.setText(QStringLiteral("abc"));
    // The caller owns the menu that createStandardContextMenu returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    // Joining all action texts lets the paste word be found whichever item carries it, and the
    // joined text is printed when the check fails.
    EXPECT_TRUE(texts.join(' ').contains(QString::fromUtf8("貼り付け"))) << texts.join(' ').toStdString();
}

}  // namespace
