// Sizes, fonts and colours of the windows: twips from the window tables
// become pixels at the screen's logical DPI.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

namespace ui {

inline constexpr const char* kJapaneseFace = "ＭＳ Ｐゴシック";

// Maps the requested face to the Japanese gothic installed on this system.
// Call once after the QApplication exists.
void InstallFontFallback();

// The primary screen's logical DPI (96 when it has none).
double LogicalDpi();
// 1440 twips per inch at the logical DPI: pixels per twip, unrounded.
double PixelsPerTwip();
// A length in twips as whole pixels, rounded.
int Twips(double twips);
QRect TwipsRect(double left, double top, double width, double height);

// The program's face at a point size.
QFont JapaneseFont(double pointSize, bool bold = false);

// Money text with its backslash shown as the yen sign.
QString YenText(const std::string& text);

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace ui
