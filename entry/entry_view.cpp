#include "entry/entry_view.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace entry {

EntryView::EntryView(QWidget* parent) : QTableView(parent) {
    setObjectName("IGrid");
    setAttribute(Qt::WA_InputMethodEnabled);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(4);
}

void EntryView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QString text;
    switch (event->key()) {
        case Qt::Key_Tab:
            if (plain && !(mods & Qt::ShiftModifier)) text = QStringLiteral("\t");
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (plain) text = QStringLiteral("\r");
            break;
        case Qt::Key_Backspace:
            if (plain) text = QStringLiteral("\b");
            break;
        case Qt::Key_Escape:
            // Escape would close the window and throw the grid away; here it is a refused key.
            text = QStringLiteral("\x1b");
            break;
        default:
            if (plain && !event->text().isEmpty() && event->text().at(0) != QChar(0x7F)) text = event->text();
            break;
    }
    if (text.isEmpty()) {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
    emit typed(text);
}

void EntryView::inputMethodEvent(QInputMethodEvent* event) {
    // The composition stays with the input method; what it commits arrives
    // here as characters, like keys.
    const QString commit = event->commitString();
    event->accept();
    if (!commit.isEmpty()) emit typed(commit);
}

QVariant EntryView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle: {
            QRect r = visualRect(currentIndex());
            r.translate(viewport()->pos());
            return r;
        }
        default:
            return QTableView::inputMethodQuery(query);
    }
}

// The item view switches input methods off for cells it cannot edit itself;
// here typing goes to the window's handler, so they stay on.
void EntryView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void EntryView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void EntryView::mousePressEvent(QMouseEvent* event) {
    // The right button opens the edit menu over the selection as it is.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void EntryView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit rightButtonReleased(event->globalPosition().toPoint());
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

}  // namespace entry
