// Small widgets the shell's windows are built from: pictures that act as
// buttons, labels that take clicks, plain rectangles, and a check box whose
// caption wraps.
#pragma once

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

// A picture that acts as a button: while a mouse button is down the picture
// gets a one-pixel border (the pressed look); releasing the left button over
// it is a click.
class PictureButton : public QWidget {
    Q_OBJECT
public:
    PictureButton(const QString& name, const QPixmap& picture, QWidget* parent);
    bool IsPressed() const { return pressed_; }

signals:
    void pressed();
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPixmap picture_;
    bool pressed_ = false;
};

// Draws text the way the window tables measure it: each line one em high
// with the glyphs inside that em, so captions fit frames sized for the
// original face (the installed gothic has a much taller line box). Lines
// break at "\n" and, with `wrap`, between characters that no longer fit.
void DrawEmText(QPainter& p, const QRectF& frame, Qt::Alignment align, bool wrap, const QString& text);

// A caption label: transparent, top-left aligned by default, text drawn with
// DrawEmText. A label holding a picture draws it as QLabel does.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    CaptionLabel(const QString& name, const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A label that reports clicks, double clicks and button releases.
class ClickLabel : public CaptionLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& name, const QString& text, QWidget* parent);

signals:
    void clicked();
    void doubleClicked();
    void released(Qt::MouseButton button, QPoint globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A rectangle drawn behind other controls: optional fill, one-pixel border.
class Shape : public QWidget {
    Q_OBJECT
public:
    Shape(const QString& name, QColor fill, QColor border, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_;
    QColor border_;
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

// A caption label (see CaptionLabel).
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent);
