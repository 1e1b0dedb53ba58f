#include "master/entry_editor.h"

EntryEditor::EntryEditor(Kind kind, AppObjects& app, ui::Services& services, QWidget* parent)
    : QDialog(parent), kind_(kind), app_(app), services_(services) {
    setObjectName(kind == Kind::Store ? "MiseAdd" : "DaiAdd");
}

EntryEditor::~EntryEditor() = default;
