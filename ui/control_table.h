// A window's controls as data: one entry a control (kind, name, caption,
// frame in twips, spoken name, handler), made in table order through the
// ui::Make* builders. Table order is creation order: later controls are
// drawn over earlier ones and follow them in the Tab order. A control may sit
// in a panel or group made earlier in the same table.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <span>

#include "ui/figure_fit.h"
#include "ui/look.h"
#include "ui/widgets.h"

namespace ui {

// A rectangle in twips, as the window tables give it.
struct TwipsFrame {
    double left = 0, top = 0, width = 0, height = 0;
    QRect Pixels() const { return TwipsRect(left, top, width, height); }
};

enum class ControlKind {
    Label,          // a caption
    Figure,         // a label whose figure fits its frame, growing into `room`
    ClickLabel,     // a label that reports clicks
    Link,           // an underlined caption that acts as a link
    Spinner,        // a boxed number pressed with any mouse button (a SpinLabel)
    Picture,        // one of the program's pictures; spoken when it means something
    PictureButton,  // a picture that acts as a button, spoken as its caption
    Shape,          // a framed rectangle behind other controls
    Panel,          // a framed rectangle that holds controls
    Group,          // a group box that holds controls
    Button,
    Option,
    Combo,
};

// The mouse button a handler hears: 1 left, 2 right, 4 middle.
int ButtonNumber(Qt::MouseButton button);

template <class W>
struct ControlSpec {
    ControlKind kind;
    const char* in = "";  // the panel or group it sits in; "" for the window's client
    const char* name = "";
    const char* text = "";
    TwipsFrame at = {};
    const char* spoken = nullptr;       // where the caption alone says too little, or there is none
    const char* description = nullptr;  // what a click does, for a label that takes one
    Qt::Alignment align = {};  // a label's; its own default when none
    void (W::*click)() = nullptr;
    void (W::*doubleClick)() = nullptr;
    void (W::*press)(int) = nullptr;                        // a spinner's: the button number
    void (W::*release)(Qt::MouseButton, QPoint) = nullptr;  // a click label's
    TwipsFrame room = {};  // a figure's free space: a label with one keeps its figure whole
    QColor fill = {};  // a shape's or panel's; none when invalid
    QColor border = Qt::black;
    double points = 0;  // a font of its own
    bool bold = false;
    const char* picture = nullptr;  // resource path of a picture
    const char* style = nullptr;    // a style sheet of its own
    TextDrawing drawing = TextDrawing::Plain;
    Qt::CursorShape cursor = Qt::ArrowCursor;  // a label that takes clicks may point
    QColor textColour = {};                    // a caption's own; the window's when invalid
    bool wordWrap = false;
    bool tabStop = true;  // false: a button the Tab key and clicks leave the focus alone on
};

// Makes one control as its entry says, without its handlers. `parent` is where
// it sits; a label with a `room` keeps its figure whole in it.
QWidget* MakeControl(QWidget* parent, ControlKind kind, const char* name, const QString& text, const QRect& frame,
                     const QString& spoken, const QString& description, Qt::Alignment align, const QRect& room,
                     const QColor& fill, const QColor& border, double points, bool bold, const char* picture,
                     TextDrawing drawing);

// Makes the controls of `specs` in order inside `client` and connects their
// handlers to `window`.
template <class W>
void MakeControls(W* window, QWidget* client, std::span<const ControlSpec<W>> specs) {
    for (const ControlSpec<W>& k : specs) {
        QWidget* in = *k.in ? client->findChild<QWidget*>(QString::fromLatin1(k.in)) : client;
        const QRect room = k.room.width > 0 ? k.room.Pixels() : k.kind == ControlKind::Figure ? k.at.Pixels() : QRect();
        QWidget* made = MakeControl(in, k.kind, k.name, Q(k.text), k.at.Pixels(), k.spoken ? Q(k.spoken) : QString(),
                                    k.description ? Q(k.description) : QString(), k.align, room, k.fill, k.border,
                                    k.points, k.bold, k.picture, k.drawing);
        if (auto* l = qobject_cast<QLabel*>(made)) {
            if (k.textColour.isValid()) {
                QPalette pal = l->palette();
                pal.setColor(QPalette::WindowText, k.textColour);
                l->setPalette(pal);
            }
            if (k.wordWrap) l->setWordWrap(true);
        }
        if (!k.tabStop) made->setFocusPolicy(Qt::NoFocus);
        if (k.style) made->setStyleSheet(QString::fromLatin1(k.style));
        if (k.cursor != Qt::ArrowCursor) made->setCursor(k.cursor);
        if (auto* b = qobject_cast<QAbstractButton*>(made); b && k.click) {
            QObject::connect(b, &QAbstractButton::clicked, window, k.click);
        }
        if (auto* l = qobject_cast<ClickLabel*>(made)) {
            if (k.click) QObject::connect(l, &ClickLabel::clicked, window, k.click);
            if (k.doubleClick) QObject::connect(l, &ClickLabel::doubleClicked, window, k.doubleClick);
            if (k.release) QObject::connect(l, &ClickLabel::released, window, k.release);
            if (auto press = k.press) {
                QObject::connect(l, &ClickLabel::pressed, window,
                                 [window, press](Qt::MouseButton b) { (window->*press)(ButtonNumber(b)); });
            }
        }
    }
}

template <class W, size_t N>
void MakeControls(W* window, QWidget* client, const ControlSpec<W> (&specs)[N]) {
    MakeControls(window, client, std::span<const ControlSpec<W>>(specs, N));
}

// The control `name` made inside `client`.
template <class T>
T* Made(QWidget* client, const char* name) {
    return client->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace ui
