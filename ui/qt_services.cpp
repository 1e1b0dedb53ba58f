/*
 * Backs the program's services with Qt: message and input boxes, wave sounds, settings, the
 * clipboard, a clock and file dialogs. Each dialog runs modally with exec(), parented to the
 * active modal widget or else the active window. Each dialog hands back plain strings or enum
 * answers, so callers see no Qt types. Text crosses as UTF-8 through ui::Q and toStdString, except
 * chosen file paths, which return in the file system's encoding.
 */
#include "ui/qt_services.h"
#include "ui/look.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace ui {

namespace {

// Can be null when no window is active; the dialog is then top-level.
QWidget* DialogParent() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

}  // namespace

Answer QtDialogs::MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& caption) {
    QMessageBox box(DialogParent());
    box.setWindowTitle(ui::Q(caption));
    box.setText(ui::Q(text));
    switch (icon) {
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    // Labelled here so the buttons read as a Japanese user expects whatever
    // translations the system has.
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (buttons) {
        case Buttons::OK:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            box.setEscapeButton(ok);
            break;
        case Buttons::OKCancel:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
            break;
        case Buttons::YesNoCancel:
            yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
            cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
            break;
        case Buttons::YesNo:
            yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
            box.setEscapeButton(no);
            break;
    }
    // Every button set has OK or Yes, so Enter always has a default button.
    box.setDefaultButton(ok ? ok : yes);
    box.exec();
    // Matched by pointer; a Cancel click and anything unmatched fall through: OK-only boxes answer
    // OK, Yes/No boxes No, the rest Cancel.
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == ok) return Answer::OK;
    if (clicked && clicked == yes) return Answer::Yes;
    if (clicked && clicked == no) return Answer::No;
    if (buttons == Buttons::OK) return Answer::OK;
    if (buttons == Buttons::YesNo) return Answer::No;
    return Answer::Cancel;
}

bool QtDialogs::InputBox(const std::string& prompt, const std::string& caption, const std::string& defaultAnswer,
                         std::string& answer) {
    QInputDialog dlg(DialogParent());
    dlg.setWindowTitle(ui::Q(caption));
    // Prompts written for another platform break lines with LF CR; the CR
    // would show as a stray indent here.
    dlg.setLabelText(ui::Q(prompt).remove(QLatin1Char('\r')));
    dlg.setTextValue(ui::Q(defaultAnswer));
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("キャンセル"));
    // Cancelling clears the answer so no stale text reaches the caller.
    if (dlg.exec() != QDialog::Accepted) {
        answer.clear();
        return false;
    }
    answer = dlg.textValue().toStdString();
    return true;
}

QtSound::QtSound() = default;
QtSound::~QtSound() = default;

QString DataFolder() {
    // The program's own path with links resolved, as the kernel knows it; it
    // needs no QApplication, so --help can name the folder too.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    // canonicalFilePath resolves links, so the folder is the real binary's, not a link's.
    const QString dir = QFileInfo(program.canonicalFilePath()).absolutePath();
    // cleanPath folds any .. in the build-time relative part into a plain path.
    return QDir::cleanPath(dir + QLatin1Char('/') + QStringLiteral(LEDGO_DATA_FROM_BIN));
}

QString QtSound::WaveSource(int kind, const QString& dataFolder) {
    // Kind 1 has its own file; every other kind uses the second.
    const QString name = kind == 1 ? QStringLiteral("sentaku.wav") : QStringLiteral("supura.wav");
    // The working folder is tried before the data folder, so a file there wins.
    for (const QFileInfo& file : {QFileInfo(name), QFileInfo(QDir(dataFolder), name)}) {
        // Returned as a file URL string, the form setSource is later given.
        if (file.isFile()) return QUrl::fromLocalFile(file.absoluteFilePath()).toString();
    }
    return {};
}

void QtSound::Play(int kind) {
    // Kind 3 is the system beep; kinds outside 1–3 are silent.
    if (kind == 3) {
        QApplication::beep();
        return;
    }
    if (kind != 1 && kind != 2) return;
    const QString source = WaveSource(kind);
    if (source.isEmpty()) return;  // no wave file anywhere: no sound
    // One effect object: a new sound cuts off the one still playing.
    if (!effect_) effect_ = std::make_unique<QSoundEffect>();
    if (effect_->isPlaying()) effect_->stop();
    // The source is set only when it changes, so replaying one sound does not reload its file.
    if (loaded_ != source) {
        effect_->setSource(QUrl(source));
        loaded_ = source;
    }
    effect_->play();
}

std::string QtSettingsStore::GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
    // Each app name has its own store under one organization; the key "section/key" makes each
    // section a QSettings group.
    QSettings s(QStringLiteral("Ledgo"), ui::Q(app));
    return s.value(ui::Q(section + "/" + key), ui::Q(defaultValue)).toString().toStdString();
}

void QtSettingsStore::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                  const std::string& value) {
    QSettings s(QStringLiteral("Ledgo"), ui::Q(app));
    s.setValue(ui::Q(section + "/" + key), ui::Q(value));
    // Synced at once so the value is written even if the program ends abruptly.
    s.sync();
}

void QtClipboard::Clear() { QApplication::clipboard()->clear(); }

void QtClipboard::SetText(const std::string& text) { QApplication::clipboard()->setText(ui::Q(text)); }

std::string QtClipboard::GetText() { return QApplication::clipboard()->text().toStdString(); }

// NowSeconds counts from this construction.
QtClock::QtClock() { timer_.start(); }

// Nanoseconds divided into seconds as a double.
double QtClock::NowSeconds() { return double(timer_.nsecsElapsed()) / 1e9; }

void QtClock::ProcessEvents() {
    // Pending input, timers and repaints are handled while a caller's wait loop runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Short nap so a wait does not spin a core; well below any pause asked for.
    QThread::usleep(1000);
}

void QtClock::Today(int& year, int& month, int& day) {
    // The local calendar date.
    const QDate d = QDate::currentDate();
    year = d.year();
    month = d.month();
    day = d.day();
}

std::string QtFileDialogs::SaveFileName(const std::string& caption, const std::string& folder,
                                        const std::string& suggestedName, const std::string& filter,
                                        const std::string& suffix) {
    QFileDialog dialog(DialogParent(), QString::fromStdString(caption), QString::fromStdString(folder),
                       QString::fromStdString(filter));
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added when the user types a name without one.
    dialog.setDefaultSuffix(QString::fromStdString(suffix));
    // Pre-selects the suggested name inside the starting folder.
    dialog.selectFile(QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(suggestedName)));
    // An empty string means cancelled or nothing chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    // encodeName gives the path in the file system's byte encoding, so it can be opened as
    // returned.
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

std::string QtFileDialogs::OpenFileName(const std::string& caption, const std::string& folder,
                                        const std::string& filter) {
    QFileDialog dialog(DialogParent(), QString::fromStdString(caption), QString::fromStdString(folder),
                       QString::fromStdString(filter));
    dialog.setObjectName(QStringLiteral("OpenFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only one file that already exists can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace ui
