/*
 * Builds the small widgets the windows are made of, plus the factory functions that place them.
 * Picture buttons, labels that report raw presses and releases, spin labels driven by the wheel
 * and keys, plain shapes and a check box with wrapping text all paint themselves. DrawEmText draws
 * the text for caption labels that do not use Plain drawing and for the check box. It spaces lines
 * one em apart, whatever leading the font face has. Each Make function creates the widget under
 * its parent and sets its frame; when given a spoken text that is not blank, it also sets the
 * accessible name through Named. SelectedBlock reduces a view's selection to one bounding block of
 * rows and columns.
 */
#include "ui/widgets.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QItemSelectionModel>
#include <algorithm>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

// Outside any namespace, as the resource system requires.
void InitAssets() {
    // The static's initializer runs only once, so both resource sets are registered on the first
    // call and later calls do nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(assets);
        Q_INIT_RESOURCE(stats);
        return true;
    }();
    (void)done;
}

PictureButton::PictureButton(const QString& name, const QPixmap& picture, QWidget* parent)
    : QAbstractButton(parent), picture_(picture) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    // With Qt::NoFocus the button never takes the keyboard focus, whether by click or by Tab.
    setFocusPolicy(Qt::NoFocus);
}

// The picture is stretched over the whole button. While IsPressed reports a press, a one-pixel
// black frame is drawn, with its right and bottom edges pulled in by one so the pen stays inside.
void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), picture_);
    if (IsPressed()) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Left presses go through QAbstractButton's own handling. Any other button only sets the down
// mark, repaints and emits pressed, so no clicked signal can follow from it.
void PictureButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QAbstractButton::mousePressEvent(e);
        return;
    }
    otherButtonDown_ = true;
    update();
    emit pressed();
    e->accept();
}

// Only a left release can complete a click. Other buttons just clear the mark their press set and
// repaint.
void PictureButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(e);
        return;
    }
    if (otherButtonDown_) {
        otherButtonDown_ = false;
        update();
    }
    e->accept();
}

// The em is the font's pixel size, or its point size converted with the device's vertical logical
// dpi. Each line sits one em below the last. With wrap on, a line breaks before the character that
// would make it wider than the frame, so every line keeps at least one character even when that
// character alone is too wide. Example: 12 pt at 96 dpi gives an em of 16 and an ascent of 14.08,
// so the third line's baseline is at top + 46.08.
void DrawEmText(QPainter& p, const QRectF& frame, Qt::Alignment align, bool wrap, const QString& text) {
    const QFont& font = p.font();
    const QFontMetricsF fm(font, p.device());
    const double em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * p.device()->logicalDpiY() / 72.0;
    // The ideographic em box of the face: 0.88 em above the baseline.
    const double ascent = em * 0.88;
    // Splitting keeps empty paragraphs, so a blank line still takes up one em.
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (!wrap) {
            lines << paragraph;
            continue;
        }
        QString line;
        for (const QChar c : paragraph) {
            if (!line.isEmpty() && fm.horizontalAdvance(line + c) > frame.width()) {
                lines << line;
                line.clear();
            }
            line += c;
        }
        lines << line;
    }
    const double block = em * lines.size();
    double top = frame.top();
    // Centring is applied first, so AlignBottom wins when both flags are set. Example: three lines
    // of a 16 em in a frame 100 high, centred, start 26 below the top. The block may spill out of
    // the frame either way.
    if (align & Qt::AlignVCenter) top = frame.top() + (frame.height() - block) / 2;
    if (align & Qt::AlignBottom) top = frame.bottom() - block;
    for (int i = 0; i < lines.size(); ++i) {
        const double width = fm.horizontalAdvance(lines[i]);
        double x = frame.left();
        if (align & Qt::AlignHCenter) x = frame.left() + (frame.width() - width) / 2;
        // QRectF::right() is left plus width, so a right-aligned line ends exactly at the frame's
        // edge.
        if (align & Qt::AlignRight) x = frame.right() - width;
        p.drawText(QPointF(x, top + i * em + ascent), lines[i]);
    }
}

CaptionLabel::CaptionLabel(const QString& name, const QString& text, QWidget* parent, TextDrawing drawing)
    : QLabel(text, parent), drawing_(drawing) {
    setObjectName(name);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The accessible name is set only when something is left after trimming.
    if (!text.trimmed().isEmpty()) setAccessibleName(text.trimmed());
}

void CaptionLabel::paintEvent(QPaintEvent* e) {
    // An empty text or Plain drawing leaves painting to QLabel. Otherwise only the text string is
    // drawn inside contentsRect, so nothing else QLabel would paint appears. The colour is the
    // window text of the enabled or disabled group.
    if (text().isEmpty() || drawing_ == TextDrawing::Plain) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    DrawEmText(p, QRectF(contentsRect()), alignment(), wordWrap(), text());
}

ClickLabel::ClickLabel(const QString& name, const QString& text, QWidget* parent, TextDrawing drawing)
    : CaptionLabel(name, text, parent, drawing) {}

// Every press is accepted and reported with its button, so it does not propagate to the parent.
void ClickLabel::mousePressEvent(QMouseEvent* e) {
    e->accept();
    emit pressed(e->button());
}

// The clicked signal follows released, and only for a left release still inside the label. A press
// dragged off and let go outside reports released but not clicked.
void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint global = e->globalPosition().toPoint();
    const bool inside = rect().contains(e->position().toPoint());
    e->accept();
    emit released(e->button(), global);
    if (e->button() == Qt::LeftButton && inside) emit clicked();
}

// Here a double click emits no pressed, unlike in SpinLabel; only the left button raises
// doubleClicked.
void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

SpinLabel::SpinLabel(const QString& name, const QString& text, QWidget* parent)
    : ClickLabel(name, text, parent, TextDrawing::Plain) {
    setFocusPolicy(Qt::StrongFocus);
}

void SpinLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt delivers the second press of a quick pair as this event instead of
    // a press: it is a press like the first.
    e->accept();
    emit pressed(e->button());
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

// Angle deltas add up in wheelRest_ until whole notches of 120 are reached, so small touchpad
// deltas still step in the end. Integer division truncates toward zero, so any leftover keeps its
// sign. Example: 150 gives one notch and leaves 30; a later -60 leaves -30, still no step.
void SpinLabel::wheelEvent(QWheelEvent* e) {
    e->accept();
    wheelRest_ += e->angleDelta().y();
    const int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0) emit stepped(notches);
}

// Arrow and page keys are used up here. Only single ASCII or full-width digits become typed. Every
// other key, including Return, Enter and Escape after typingEnded, goes on to the base handler.
void SpinLabel::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Up:
            emit stepped(1);
            return;
        case Qt::Key_Down:
            emit stepped(-1);
            return;
        case Qt::Key_PageUp:
            emit paged(1);
            return;
        case Qt::Key_PageDown:
            emit paged(-1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            emit typingEnded();
            break;  // the window may still want them
        default: {
            const QString t = e->text();
            if (t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')) {
                emit typed(char(t.at(0).unicode()));
                return;
            }
            // Full-width digits from a Japanese input method count the same.
            if (t.size() == 1 && t.at(0).unicode() >= 0xFF10 && t.at(0).unicode() <= 0xFF19) {
                // The offset from full-width zero gives the digit, so U+FF15 becomes '5'.
                emit typed(char('0' + (t.at(0).unicode() - 0xFF10)));
                return;
            }
        }
    }
    ClickLabel::keyPressEvent(e);
}

// Repainting on focus changes makes the dotted focus frame appear or go away.
void SpinLabel::focusInEvent(QFocusEvent* e) {
    ClickLabel::focusInEvent(e);
    update();
}

// Losing focus ends typing just as Return does, before the repaint that removes the frame.
void SpinLabel::focusOutEvent(QFocusEvent* e) {
    ClickLabel::focusOutEvent(e);
    emit typingEnded();
    update();
}

// Over QLabel's own painting, a dotted frame in the highlight colour is drawn, inset by two pixels
// on each side, but only while focused.
void SpinLabel::paintEvent(QPaintEvent* e) {
    ClickLabel::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawRect(rect().adjusted(2, 2, -3, -3));
}

Shape::Shape(const QString& name, QColor fill, QColor border, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border) {
    setObjectName(name);
    // Mouse events pass through to whatever lies beneath; MakePanel turns this off.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An invalid colour means no pen or no brush. The line at lineY_ is drawn across the full width
// only when lineY_ is not negative.
void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(border_.isValid() ? QPen(border_, 1) : QPen(Qt::NoPen));
    p.setBrush(fill_.isValid() ? QBrush(fill_) : QBrush(Qt::NoBrush));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (lineY_ >= 0) {
        p.setPen(QPen(border_, 1));
        p.drawLine(0, lineY_, width(), lineY_);
    }
}

WrapCheckBox::WrapCheckBox(const QString& name, const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setObjectName(name);
    // The untrimmed text is set here; MakeCheckBox then sets the trimmed text through Named.
    setAccessibleName(text);
}

// The indicator is placed where the style puts it but centred vertically. The text fills the width
// to the right of the indicator and the style's label spacing, wrapped and vertically centred by
// DrawEmText. The focus rectangle surrounds that text area.
void WrapCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    QStyleOptionButton box = opt;
    box.rect = indicator;
    box.rect.moveTop((height() - indicator.height()) / 2);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this);
    const QRect textRect(indicator.right() + 1 + gap, 0, width() - indicator.right() - 1 - gap, height());
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    DrawEmText(p, QRectF(textRect), Qt::AlignVCenter | Qt::AlignLeft, true, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

// Any point inside the widget counts as a hit, wrapped lines included.
bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

namespace ui {

namespace {

// The frame is always set. The accessible name is set, trimmed, only when the spoken text is not
// blank. The same pointer is returned so a factory can hand it straight back.
template <class W>
W* Named(W* w, const QRect& frame, const QString& spoken) {
    w->setGeometry(frame);
    if (!spoken.trimmed().isEmpty()) w->setAccessibleName(spoken.trimmed());
    return w;
}

}  // namespace

CaptionLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame, TextDrawing drawing,
                        const QString& spoken) {
    return Named(new CaptionLabel(QString::fromLatin1(name), text, parent, drawing), frame, spoken);
}

ClickLabel* MakeClickLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame,
                           TextDrawing drawing, const QString& spoken) {
    return Named(new ClickLabel(QString::fromLatin1(name), text, parent, drawing), frame, spoken);
}

SpinLabel* MakeSpinLabel(QWidget* parent, const char* name, const QRect& frame, const QString& spoken) {
    return Named(new SpinLabel(QString::fromLatin1(name), QString(), parent), frame, spoken);
}

// The font comes by value, so underlining changes only this label's copy.
ClickLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& caption, const QRect& frame, QFont font) {
    ClickLabel* label = MakeClickLabel(parent, name, caption, frame);
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QLabel* MakePicture(QWidget* parent, const char* name, const QPixmap& picture, const QRect& frame,
                    const QString& spoken) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Scaled contents stretch the pixmap to the frame that Named sets.
    label->setScaledContents(true);
    label->setPixmap(picture);
    return Named(label, frame, spoken);
}

PictureButton* MakePictureButton(QWidget* parent, const char* name, const QPixmap& picture, const QRect& frame,
                                 const QString& caption) {
    auto* button = Named(new PictureButton(QString::fromLatin1(name), picture, parent), frame, caption);
    // The trimmed caption serves as both the accessible name and the tooltip.
    button->setToolTip(caption.trimmed());
    return button;
}

Shape* MakeShape(QWidget* parent, const char* name, QColor fill, QColor border, const QRect& frame) {
    // An empty spoken text leaves the shape without an accessible name.
    return Named(new Shape(QString::fromLatin1(name), fill, border, parent), frame, {});
}

Shape* MakePanel(QWidget* parent, const char* name, QColor fill, QColor border, const QRect& frame) {
    Shape* panel = MakeShape(parent, name, fill, border, frame);
    // Unlike a plain shape, a panel takes mouse events, so it blocks clicks to the widgets beneath
    // it.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return panel;
}

WrapCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, const QRect& frame) {
    return Named(new WrapCheckBox(QString::fromLatin1(name), text, parent), frame, text);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& frame,
                        const QString& spoken) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With neither auto-default nor default set, Return in a dialog never presses this button. The
    // caption is spoken unless another text is given.
    button->setAutoDefault(false);
    button->setDefault(false);
    return Named(button, frame, spoken.isEmpty() ? caption : spoken);
}

QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption, const QRect& frame) {
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QString::fromLatin1(name));
    // The radio button's accessible name is its trimmed caption.
    return Named(option, frame, caption);
}

}  // namespace ui

// Runs the dialog's own event loop and returns its result code once it closes.
int ExecModal(QDialog& dialog) { return dialog.exec(); }

// Gives the bounding block of every selected range, which can take in unselected cells between
// separate ranges. Example: rows 2–3 columns 1–1 together with rows 5–5 columns 0–2 give top 2,
// left 0, bottom 5, right 2. With no selection it falls back to the current cell. It returns
// false, with all four at -1, only when there is neither.
bool SelectedBlock(const QAbstractItemView& view, int& top, int& left, int& bottom, int& right) {
    top = left = bottom = right = -1;
    if (const QItemSelectionModel* model = view.selectionModel()) {
        for (const QItemSelectionRange& r : model->selection()) {
            // Top and left start at -1, so the first range must set them; bottom and right need no
            // such test because any row or column is at least 0.
            top = top < 0 ? r.top() : std::min(top, r.top());
            left = left < 0 ? r.left() : std::min(left, r.left());
            bottom = std::max(bottom, r.bottom());
            right = std::max(right, r.right());
        }
    }
    if (top >= 0) return true;
    const QModelIndex current = view.currentIndex();
    if (!current.isValid()) return false;
    top = bottom = current.row();
    left = right = current.column();
    return true;
}
