#include "ui/look.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cmath>

#include "core/text.h"

namespace ui {

namespace {

// The faces that stand in for the program's face where it is not installed:
// first IPAPGothic, made to the same character widths, then the other
// Japanese gothics the setup installs.
const QStringList& Substitutes() {
    static const QStringList faces = {"IPAPGothic",   "IPA Pゴシック", "Noto Sans CJK JP",
                                      "Noto Sans JP", "VL PGothic",    "Droid Sans Fallback"};
    return faces;
}

}  // namespace

void InstallFontFallback() {
    const QStringList families = QFontDatabase::families();
    QStringList present;
    for (const QString& c : Substitutes()) {
        if (families.contains(c)) present << c;
    }
    if (!families.contains(ui::Q(kJapaneseFace)) && !present.isEmpty()) {
        QFont::removeSubstitutions(ui::Q(kJapaneseFace));
        QFont::insertSubstitutions(ui::Q(kJapaneseFace), present);
    }
    QFont base = JapaneseFont(9);
    QGuiApplication::setFont(base);
}

bool InstallQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The program speaks Japanese whatever the desktop's language is, so
    // Qt's dialogs do too; the locale's own formats follow.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QLocale::setDefault(japanese);
    installed = translator;
    return true;
}

double LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

double PixelsPerTwip() { return LogicalDpi() / 1440.0; }

int Twips(double twips) { return int(std::lround(twips * LogicalDpi() / 1440.0)); }

QRect TwipsRect(double left, double top, double width, double height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

QFont JapaneseFont(double pointSize, bool bold) {
    // The face first, then its stand-ins in order, so the same face is drawn
    // whether or not InstallFontFallback has run.
    QFont f;
    f.setFamilies(QStringList{ui::Q(kJapaneseFace)} + Substitutes());
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QString YenText(const std::string& text) { return ui::Q(YenOnScreen(text)); }

Qt::Alignment ToQt(Align a) {
    switch (a) {
        case Align::Left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case Align::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case Align::Centre:
            return Qt::AlignCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void CentreOnScreen(QWidget& window) {
    const QWidget* parent = window.parentWidget();
    const QScreen* screen = parent ? parent->screen() : window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize outer = window.frameGeometry().size();
    window.move(area.x() + area.width() / 2 - outer.width() / 2, area.y() + area.height() / 2 - outer.height() / 2);
}

}  // namespace ui
