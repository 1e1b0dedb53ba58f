// Finding and operating controls in the window tests, strictly: a control
// that is missing fails the test and ends it (no null pointer to crash on
// later), and a control that is disabled is not operated but fails the test.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <string>

namespace gui {

// Thrown after the failure is recorded; GoogleTest ends the test on it.
struct MissingControl : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The child of `parent` named `name` (or `parent` itself when it has that
// name) of type T. Never null.
template <class T>
T* Child(QObject& parent, const char* name) {
    T* child = parent.objectName() == QString::fromUtf8(name) ? qobject_cast<T*>(&parent) : nullptr;
    if (!child) child = parent.findChild<T*>(QString::fromUtf8(name));
    if (!child) {
        const std::string what = std::string("no ") + T::staticMetaObject.className() + " named " + name;
        ADD_FAILURE() << what;
        throw MissingControl(what);
    }
    return child;
}

// Triggers the action named `name` as a menu choice does: it must exist and
// be enabled.
inline void Trigger(QObject& parent, const char* name) {
    QAction* action = Child<QAction>(parent, name);
    if (!action->isEnabled()) {
        ADD_FAILURE() << name << " is disabled";
        return;
    }
    action->trigger();
}

// A click as a person makes it, press and release of the left button: the
// control must exist and be enabled.
inline void Click(QObject& parent, const char* name) {
    QWidget* widget = Child<QWidget>(parent, name);
    if (!widget->isEnabled()) {
        ADD_FAILURE() << name << " is disabled";
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Checks a model's structure and signals while a test works on it; a broken
// invariant stops the test program with the tester's message (Qt's test
// failure reporting does not reach GoogleTest).
inline std::unique_ptr<QAbstractItemModelTester> CheckModel(QAbstractItemModel* model) {
    return std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

// The controls the Tab key visits in `window`, from `first` on: the names of
// `count` stops, the first included. The window is shown and made active.
inline QStringList TabWalk(QWidget& window, const char* first, int count) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "the window did not become active";
    Child<QWidget>(window, first)->setFocus();
    QStringList order;
    for (int i = 0; i < count && QApplication::focusWidget(); ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return order;
}

}  // namespace gui
