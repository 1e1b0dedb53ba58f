// Sizes, fonts and colours of the windows: twips from the window tables
// become pixels at the screen's logical DPI; the colours of gain and loss.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include "ui/cells.h"

namespace ui {

inline constexpr const char* kJapaneseFace = "ＭＳ Ｐゴシック";

// Gain and loss: one pair for every window (bars, figures, marks).
inline const QColor kGainColour{0x1d, 0x4e, 0xd8};
inline const QColor kLossColour{0xdc, 0x26, 0x26};
// The colour of a balance: gain, loss, or `even` for 0.
inline QColor BalanceColour(int64_t balance, const QColor& even = Qt::black) {
    return balance > 0 ? kGainColour : balance < 0 ? kLossColour : even;
}

// Maps the requested face to the Japanese gothic installed on this system.
// Call once after the QApplication exists.
void InstallFontFallback();

// Qt's own texts (file dialogs, the standard buttons, the pop-up menus of
// text boxes) in Japanese, as every text of the program is: Qt's translation
// for Japanese from Qt's translations folder. False when it is not installed;
// those texts then stay English. Call once after the QApplication exists.
bool InstallQtTranslations();

// The primary screen's logical DPI (96 when it has none).
double LogicalDpi();
// 1440 twips per inch at the logical DPI: pixels per twip, unrounded.
double PixelsPerTwip();
// A length in twips as whole pixels, rounded.
int Twips(double twips);
QRect TwipsRect(double left, double top, double width, double height);

// The program's face at a point size.
QFont JapaneseFont(double pointSize, bool bold = false);

// Moves a window so that its frame is centred on the screen it is on (its
// parent's, else the primary screen).
void CentreOnScreen(QWidget& window);

// A grid column's alignment, vertically centred.
Qt::Alignment ToQt(Align a);

// Money text with its backslash shown as the yen sign.
QString YenText(const std::string& text);

// The one way text becomes a QString: UTF-8, as every text inside the program is.
inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace ui
