// Small widgets the shell's windows are built from: pictures that act as
// buttons, labels that take clicks, plain rectangles, and a check box whose
// caption wraps.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QDialog;
class QAbstractItemView;

// The rectangle around a view's selected cells, or its current cell when
// nothing is selected; false when there is neither. For copying a block.
bool SelectedBlock(const QAbstractItemView& view, int& top, int& left, int& bottom, int& right);

// How a window runs a window it opens until that one closes: QDialog::exec()
// in the program. A test puts a function here that drives the opened window
// without a nested event loop; a window hands its runner on to the windows
// it opens, so one seam serves a whole chain.
using ModalRunner = std::function<int(QDialog&)>;
int ExecModal(QDialog& dialog);

// Makes the pictures and sounds compiled into the program available (the
// resources live in a static library, so they are pulled in explicitly).
void InitAssets();

// A picture that acts as a button, with a button's role for screen readers
// and a button's mouse handling: the left button presses it, releasing over
// it clicks, moving away before releasing cancels. While it is held down the
// picture gets a one-pixel border (the pressed look); the other mouse buttons
// show that look and report `pressed` too, but never click. It is no stop of
// the Tab key.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const QString& name, const QPixmap& picture, QWidget* parent);
    bool IsPressed() const { return isDown() || otherButtonDown_; }
    QSize sizeHint() const override { return picture_.size(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPixmap picture_;
    bool otherButtonDown_ = false;  // held by a button other than the left
};

// Draws text the way the window tables measure it: each line one em high
// with the glyphs inside that em, so captions fit frames sized for the
// original face (the installed gothic has a much taller line box). Lines
// break at "\n" and, with `wrap`, between characters that no longer fit.
void DrawEmText(QPainter& p, const QRectF& frame, Qt::Alignment align, bool wrap, const QString& text);

// How a caption label draws its text: in em boxes (DrawEmText), for the
// program's fixed-size windows whose frames were measured for the original face, or as
// QLabel draws it.
enum class TextDrawing { EmBox, Plain };

// A caption label: transparent, top-left aligned by default, its text drawn
// as `drawing` says. A label holding a picture draws it as QLabel does.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    CaptionLabel(const QString& name, const QString& text, QWidget* parent, TextDrawing drawing = TextDrawing::EmBox);

private:
    TextDrawing drawing_;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A label that reports presses of any mouse button, clicks, double clicks
// and button releases.
class ClickLabel : public CaptionLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& name, const QString& text, QWidget* parent, TextDrawing drawing = TextDrawing::EmBox);

signals:
    void pressed(Qt::MouseButton button);
    void clicked();
    void doubleClicked();
    void released(Qt::MouseButton button, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A label that acts as a number box stepped by clicks: every press counts,
// the second press of a double click too. While it has the focus the wheel,
// Up/Down, Page Up/Page Down and typed digits reach it as well.
class SpinLabel : public ClickLabel {
    Q_OBJECT
public:
    SpinLabel(const QString& name, const QString& text, QWidget* parent);

signals:
    // Wheel notches or Up (+1) / Down (-1).
    void stepped(int steps);
    // Page Up (+1) or Page Down (-1).
    void paged(int direction);
    void typed(char digit);
    // Enter, Esc or the focus gone: typing is over.
    void typingEnded();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int wheelRest_ = 0;  // eighths of a degree not yet a whole notch
};

// A rectangle drawn behind other controls: optional fill, one-pixel border,
// optionally a line across it in the border's colour. Mouse events pass
// through it, unless it is the parent of the controls it frames (a panel).
class Shape : public QWidget {
    Q_OBJECT
public:
    Shape(const QString& name, QColor fill, QColor border, QWidget* parent);
    // A horizontal line across the rectangle, `y` pixels from its top.
    void SetLine(int y) {
        lineY_ = y;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_;
    QColor border_;
    int lineY_ = -1;
};

// A check box whose caption wraps onto more lines inside its frame.
class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    WrapCheckBox(const QString& name, const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
};

class QPushButton;
class QRadioButton;

// The builders every window makes its controls with. Each names the control
// (its objectName, the name the window tables give it) and places it in
// `frame` (pixels, in the parent's coordinates); each control a person can
// operate or read gets the name a screen reader says: its caption, trimmed,
// or `spoken` where the caption alone says too little ("劣") or there is none
// (a picture). Only pictures and shapes that are pure decoration stay unnamed.
namespace ui {

CaptionLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame,
                        TextDrawing drawing = TextDrawing::EmBox, const QString& spoken = {});
ClickLabel* MakeClickLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame,
                           TextDrawing drawing = TextDrawing::EmBox, const QString& spoken = {});
// A caption that acts as a link: underlined `font`, pointing-hand cursor.
SpinLabel* MakeSpinLabel(QWidget* parent, const char* name, const QRect& frame, const QString& spoken);
ClickLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& caption, const QRect& frame, QFont font);
// One of the program's pictures stretched over its frame; `spoken` for a
// picture that means something, empty for decoration.
QLabel* MakePicture(QWidget* parent, const char* name, const QPixmap& picture, const QRect& frame,
                    const QString& spoken = {});
// A picture button named (and with a tooltip) after the caption of the label beside it.
PictureButton* MakePictureButton(QWidget* parent, const char* name, const QPixmap& picture, const QRect& frame,
                                 const QString& caption);
Shape* MakeShape(QWidget* parent, const char* name, QColor fill, QColor border, const QRect& frame);
// A shape that holds controls: they are its children and take the mouse.
Shape* MakePanel(QWidget* parent, const char* name, QColor fill, QColor border, const QRect& frame);
WrapCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, const QRect& frame);
// A push button that is nobody's default: Enter in the window does not press it.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& frame,
                        const QString& spoken = {});
QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption, const QRect& frame);

}  // namespace ui
