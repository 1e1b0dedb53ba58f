// Every control a person can operate in the program's fixed-size windows has an
// objectName and a name a screen reader says, whoever built it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <memory>

#include "entry/nyuuryoku.h"
#include "master/entry_editor.h"
#include "master/kind_editor.h"
#include "shell/about.h"
#include "shell/budget_dialog.h"
#include "shell/main_form.h"
#include "shell/pselect.h"
#include "stats/toukei.h"
#include "support/fakes.h"
#include "ui/widgets.h"

namespace {

// Parts that Qt makes inside a control (a view's corner button, a combo's list).
bool InsideAControl(QWidget* w, QWidget* window) {
    // The walk climbs from the widget's parent and stops at the window. If any ancestor inside the
    // window is an item view, combo box, menu bar or spin box, the widget is that control's own
    // inner part and is skipped.
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QMenuBar*>(p) ||
            qobject_cast<QAbstractSpinBox*>(p)) {
            return true;
        }
    }
    return false;
}

// The kinds of control a person can act on directly. Anything else found in the window, such as
// plain labels and frames, is ignored.
bool Operable(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<ClickLabel*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

void ExpectNamed(QWidget& window) {
    const std::string where = window.objectName().toStdString();
    int checked = 0;
    // findChildren searches recursively, so controls nested in group boxes or layouts inside the
    // window are checked too.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!Operable(w) || InsideAControl(w, &window)) continue;
        ++checked;
        EXPECT_FALSE(w->objectName().isEmpty()) << where << ": a " << w->metaObject()->className() << " has no name";
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(w);
        // An ASSERT here returns from ExpectNamed at once, so the rest of that window goes
        // unchecked once one control has no accessible interface.
        ASSERT_NE(access, nullptr) << where << ": " << w->objectName().toStdString();
        EXPECT_FALSE(access->text(QAccessible::Name).trimmed().isEmpty())
            << where << ": " << w->objectName().toStdString() << " says nothing to a screen reader";
    }
    // This guards against the test passing with nothing checked, for example if a window held no
    // operable controls at all.
    EXPECT_GT(checked, 0) << where;
}

TEST(ControlNames, EveryOperableControlIsNamedAndSpoken) {
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    AppObjects app;
    app.Settings.UserName = "たろう";
    app.StoreList.Append({1, "駅前店"});
    app.MachineList.Append({1, "海物語"});
    // One play refers to store 1 and machine 1 from the lists above. The windows therefore have a
    // row, names and totals to build their controls from.
    app.Plays.Replace({{1999, 7, 20, 2000, 3000, 1, 1, "初当たり"}});
    app.Recalc();

    MainForm form(app, fx.services);
    form.RefreshSummary();
    ExpectNamed(form);
    // PSelect's callback here returns false for every name it is given.
    PSelect pselect(app, fx.services, [](const std::string&) { return false; });
    ExpectNamed(pselect);
    Nyuuryoku entry(app, fx.services);
    ExpectNamed(entry);
    Toukei stats(app, fx.services);
    ExpectNamed(stats);
    // Both kinds of EntryEditor are checked. Each is built and destroyed within one pass of the
    // loop.
    for (EntryEditor::Kind kind : {EntryEditor::Kind::Store, EntryEditor::Kind::Machine}) {
        EntryEditor editor(kind, app, fx.services);
        ExpectNamed(editor);
    }
    KindEditor kinds(app, fx.services);
    ExpectNamed(kinds);
    About about;
    ExpectNamed(about);
    BudgetDialog budget({0, 0, 30000, 0});
    ExpectNamed(budget);
}

}  // namespace
