/*
 * Builds one widget from one window-table entry, picking the builder by its kind and then giving
 * it alignment, picture, font and figure fitting where the entry asks. MakeControls in the header
 * calls MakeControl for each entry in table order, then adds text colour, style, cursor and
 * handlers itself. ButtonNumber turns a Qt mouse button into the number that a spinner's press
 * handler receives.
 */
#include "ui/control_table.h"

namespace ui {

// Left gives 1 and right gives 2. Every other button, middle included, gives 4.
int ButtonNumber(Qt::MouseButton button) {
    return button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4;
}

QWidget* MakeControl(QWidget* parent, ControlKind kind, const char* name, const QString& text, const QRect& frame,
                     const QString& spoken, const QString& description, Qt::Alignment align, const QRect& room,
                     const QColor& fill, const QColor& border, double points, bool bold, const char* picture,
                     TextDrawing drawing) {
    // With no picture path the pixmap stays null, so the label branches skip setPixmap and picture
    // kinds are handed an empty pixmap.
    const QPixmap pixmap = picture ? QPixmap(QString::fromLatin1(picture)) : QPixmap();
    // A font is set only when points is above zero; otherwise the control keeps the font it gets
    // from its parent.
    auto withFont = [&](QWidget* w) {
        if (points > 0) w->setFont(JapaneseFont(points, bold));
        return w;
    };
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::Figure: {
            CaptionLabel* l = MakeLabel(parent, name, text, frame, drawing, spoken);
            // An empty alignment is zero, so the label keeps its own default.
            if (align) l->setAlignment(align);
            if (!pixmap.isNull()) l->setPixmap(pixmap);
            withFont(l);
            // MakeControls passes a Figure's own frame as its room when the entry gives none. So
            // every Figure gets a FigureFit, but a plain Label gets one only when its entry has a
            // room.
            if (!room.isEmpty()) new FigureFit(l, room);
            return l;
        }
        case ControlKind::ClickLabel:
        case ControlKind::Spinner: {
            ClickLabel* l = kind == ControlKind::Spinner ? MakeSpinLabel(parent, name, frame, spoken)
                                                          : MakeClickLabel(parent, name, text, frame, drawing, spoken);
            if (!description.isEmpty()) l->setAccessibleDescription(description);
            // A spinner's description says every way it takes, so it is its tooltip too.
            if (kind == ControlKind::Spinner) l->setToolTip(description);
            if (!pixmap.isNull()) {
                l->setPixmap(pixmap);
                l->setScaledContents(true);
            }
            // A spinner is always boxed and centred; the entry's alignment is ignored for it.
            if (kind == ControlKind::Spinner) {
                l->setFrameStyle(QFrame::Box | QFrame::Plain);
                l->setAlignment(Qt::AlignCenter);
            } else if (align) {
                l->setAlignment(align);
            }
            withFont(l);
            if (!room.isEmpty()) new FigureFit(l, room);
            return l;
        }
        case ControlKind::Link: {
            // With no points of its own, the link takes its parent's font, which needs parent to
            // be non-null here.
            ClickLabel* l = MakeLinkLabel(parent, name, text, frame, points > 0 ? JapaneseFont(points, bold) : parent->font());
            if (!description.isEmpty()) l->setAccessibleDescription(description);
            if (align) l->setAlignment(align);
            return l;
        }
        case ControlKind::Picture:
            return MakePicture(parent, name, pixmap, frame, spoken);
        case ControlKind::PictureButton:
            return MakePictureButton(parent, name, pixmap, frame, text);
        case ControlKind::Shape:
            return MakeShape(parent, name, fill, border, frame);
        case ControlKind::Panel:
            return MakePanel(parent, name, fill, border, frame);
        case ControlKind::Group: {
            auto* g = new QGroupBox(text, parent);
            g->setObjectName(QString::fromLatin1(name));
            g->setAccessibleName(text);
            g->setGeometry(frame);
            return g;
        }
        case ControlKind::Button:
            return MakeButton(parent, name, text, frame, spoken);
        case ControlKind::Option:
            return MakeOption(parent, name, text, frame);
        case ControlKind::Combo: {
            auto* box = new QComboBox(parent);
            box->setObjectName(QString::fromLatin1(name));
            box->setAccessibleName(spoken.isEmpty() ? text : spoken);
            box->setEditable(false);
            box->setGeometry(frame);
            return box;
        }
    }
    // Reached only for a value outside the enum, and the caller then receives null.
    return nullptr;
}

}  // namespace ui
