/*
 * Implements DrawingSurface as a framed widget whose callers work in twips, converted to pixels by
 * a factor fixed at construction. Each drawing call paints into a transparent backing image and
 * requests a repaint. paintEvent lays white, then the named background picture, then that image
 * inside the border. DrawText also records each text and its box. Explain records boxes with exact
 * texts that the tooltip handler and the accessible description read, and Clear empties all of
 * these together.
 */
#include "ui/qt_drawing_surface.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>
#include <QPainter>
#include <algorithm>

#include "ui/look.h"

namespace ui {

namespace {

// Reads 0xRRGGBB and ignores the top byte: 0x1D4ED8 gives (29, 78, 216).
QColor ColourOf(uint32_t rgb) { return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)); }

}  // namespace

QtDrawingSurface::QtDrawingSurface(int32_t widthTwips, int32_t heightTwips, QWidget* parent)
    : QFrame(parent),
      widthTwips_(widthTwips),
      heightTwips_(heightTwips),
      pixelsPerTwip_(ui::PixelsPerTwip()),  // the free function, not the member
      face_(JapaneseFont(9.75)),
      measureFont_(JapaneseFont(9)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // The border takes room from this fixed size, so contentsRect, Width and Height come out
    // smaller than the twips given.
    setFixedSize(Twips(widthTwips), Twips(heightTwips));
    setAttribute(Qt::WA_OpaquePaintEvent);
    EnsureImage();
}

void QtDrawingSurface::EnsureImage() {
    // Kept at the screen's pixel density, so the drawing stays sharp on a
    // high-density screen; painters work in logical pixels either way.
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const QSize logical = contentsRect().size().expandedTo(QSize(1, 1));
    const QSize size = (QSizeF(logical) * dpr).toSize();
    // Unchanged size and pixel ratio keep the existing image and drawing untouched.
    if (image_.size() == size && image_.devicePixelRatio() == dpr) return;
    QImage next(size, QImage::Format_ARGB32_Premultiplied);
    next.setDevicePixelRatio(dpr);
    // Dots per metre from the logical DPI make fonts measured against the image agree with the
    // screen; 96 DPI gives 3780.
    const int dpm = int(LogicalDpi() / 0.0254 + 0.5);
    next.setDotsPerMeterX(dpm);
    next.setDotsPerMeterY(dpm);
    next.fill(Qt::transparent);
    // The old drawing is copied to the top left, so a resize keeps it, cropped or padded with
    // transparency.
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
}

void QtDrawingSurface::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    EnsureImage();
}

void QtDrawingSurface::AddPicture(const std::string& name, const QPixmap& picture) { pictures_[name] = picture; }

void QtDrawingSurface::Clear() {
    image_.fill(Qt::transparent);
    texts_.clear();
    boxes_.clear();
    explained_.clear();
    setAccessibleDescription(QString());
    update();
}

void QtDrawingSurface::SetBackgroundPicture(const std::string& name) {
    picture_ = name;
    update();
}

void QtDrawingSurface::RemoveBackgroundPicture() {
    picture_.clear();
    update();
}

QFont QtDrawingSurface::FaceAt(int16_t size) const {
    QFont font = face_;
    // Non-positive sizes fall back to 1 point.
    font.setPointSizeF(size > 0 ? size : 1);
    return font;
}

void QtDrawingSurface::DrawText(int32_t x, int32_t y, int16_t size, uint32_t colour, const std::string& text) {
    texts_.push_back(text);
    const QFont font = FaceAt(size);
    QPainter p(&image_);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(ColourOf(colour));
    const QFontMetricsF fm(font, &image_);
    const QPointF at = At(x, y);
    const QString shown = YenText(text);
    // y is the top of the line, so the text sits on the baseline one ascent below it.
    p.drawText(QPointF(at.x(), at.y() + fm.ascent()), shown);
    boxes_.push_back(
        {QRectF(x, y, fm.horizontalAdvance(shown) / pixelsPerTwip_, fm.height() / pixelsPerTwip_), size, text});
    update();
}

void QtDrawingSurface::Explain(int32_t x, int32_t y, int16_t size, const std::string& text, const std::string& exact) {
    // Nothing is drawn; the box is measured in the face and size DrawText would use.
    const TextBox box{QRectF(x, y, FaceTextWidth(size, text), FaceTextHeight(size)), size, text};
    explained_.emplace_back(box, exact);
    QStringList spoken;
    for (const auto& e : explained_) spoken << YenText(e.second);
    // The accessible description is rebuilt from every explained exact text, one per line.
    setAccessibleDescription(spoken.join(QStringLiteral("\n")));
}

bool QtDrawingSurface::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The pointer is made relative to the contents and turned into twips to match the boxes;
        // the first box containing it wins.
        const QPointF at = QPointF(help->pos() - contentsRect().topLeft()) / pixelsPerTwip_;
        for (const auto& [box, exact] : explained_) {
            if (box.twips.contains(at)) {
                QToolTip::showText(help->globalPos(), YenText(exact), this);
                return true;
            }
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QFrame::event(e);
}

double QtDrawingSurface::FaceTextWidth(int16_t size, const std::string& text) {
    const QFontMetricsF fm(FaceAt(size), &image_);
    return fm.horizontalAdvance(YenText(text)) / pixelsPerTwip_;
}

double QtDrawingSurface::FaceTextHeight(int16_t size) {
    const QFontMetricsF fm(FaceAt(size), &image_);
    return fm.height() / pixelsPerTwip_;
}

int32_t QtDrawingSurface::Width() const { return int32_t(contentsRect().width() / pixelsPerTwip_); }
int32_t QtDrawingSurface::Height() const { return int32_t(contentsRect().height() / pixelsPerTwip_); }

void QtDrawingSurface::Line(float x1, float y1, float x2, float y2, uint32_t colour) {
    QPainter p(&image_);
    p.setPen(QPen(ColourOf(colour), lineWidth_, style_ == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine));
    p.drawLine(At(x1, y1), At(x2, y2));
    update();
}

void QtDrawingSurface::Circle(float x, float y, float radius, uint32_t colour) {
    QPainter p(&image_);
    p.setPen(QPen(ColourOf(colour), lineWidth_, style_ == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    // The radius is given in twips like the centre.
    const double r = radius * pixelsPerTwip_;
    p.drawEllipse(At(x, y), r, r);
    update();
}

double QtDrawingSurface::TextWidth(const std::string& text) {
    // Measures in measureFont_, 9-point unless SetMeasureFont changed it, not in the drawing face.
    const QFontMetricsF fm(measureFont_, &image_);
    return fm.horizontalAdvance(YenText(text)) / pixelsPerTwip_;
}

QImage QtDrawingSurface::Composed() const {
    QImage out(image_.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(image_.devicePixelRatio());
    out.fill(Qt::white);
    QPainter p(&out);
    auto it = pictures_.find(picture_);
    // A background name with no added picture draws nothing.
    if (!picture_.empty() && it != pictures_.end()) p.drawPixmap(0, 0, it->second);
    p.drawImage(0, 0, image_);
    return out;
}

void QtDrawingSurface::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    // The composite is rebuilt on every paint, after the border is drawn.
    p.drawImage(contentsRect().topLeft(), Composed());
}

}  // namespace ui
