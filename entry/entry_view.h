// IGrid: the table of the entry window. It keeps the table's own moving
// (arrow keys, mouse, page keys) and hands every typed character, Tab, Enter
// and Backspace, and the text an input method commits, to the window.
#pragma once

#include <QTableView>

namespace entry {

class EntryView : public QTableView {
    Q_OBJECT
public:
    explicit EntryView(QWidget* parent = nullptr);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // Characters as typed: "\t" Tab, "\r" Enter, "\b" Backspace, "\x1b" Escape.
    void typed(const QString& text);
    void rightButtonReleased(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace entry
