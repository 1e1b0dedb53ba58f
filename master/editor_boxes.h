// What the three list editors (stores, machines, kinds) share in their
// windows: the Id and name boxes, Enter for 追加, and the boxes made ready
// for the next entry after one was added.
#pragma once

#include <QValidator>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace master {

// The name box's limit counts bytes of the file's code page, as its label says.
class NameBytesValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override;
};

// The Id box: three digits, no input method, its tooltip, and a font that
// shows the three digits whole in the box's size (set the size first).
void SetUpIdBox(QLineEdit* id);
// The name box: at most the list's name length in CP932 bytes, an input
// method, its tooltip and spoken name.
void SetUpNameBox(QLineEdit* name, const QString& spokenName);
// Enter adds: 追加 is the default button; a focused button answers Enter itself.
void MakeAddTheDefault(QPushButton* add, std::initializer_list<QPushButton*> others);
// After 追加: the name box empties, the Id box offers `next` (empty when every
// Id is taken) and the name box takes the focus, ready for the next name.
void ReadyForNext(QLineEdit* id, QLineEdit* name, std::optional<int16_t> next);

// Shows the working list's lines afresh, no line selected, line `scrollTo`
// (when there is one) in view.
void ShowLines(QListWidget* list, const std::vector<std::string>& lines, int scrollTo);
// Esc closes no editor: true when the key was Esc and is taken.
bool TakeEscape(QKeyEvent* event);

}  // namespace master
