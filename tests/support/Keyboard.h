#pragma once

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

// Keys as the user's keyboard delivers them: to the control that has the
// focus, after the focus has been moved there as a click would move it.
namespace keyboard {

inline QWidget* focused() {
    return QApplication::focusWidget();
}

inline void focusOn(QWidget* control) {
    control->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* target = focused())
        QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Types text key by key into control; a character beyond ASCII arrives as a
// key that only carries its text, as an input method gives it.
inline void typeInto(QWidget* control, const QString& text) {
    focusOn(control);
    for (const QChar c : text) {
        QWidget* target = focused();
        if (!target)
            return;
        if (c.unicode() < 128)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces a text box's text as a user does: everything selected, then typed.
inline void retype(QWidget* control, const QString& text) {
    focusOn(control);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    typeInto(control, text);
}

// Walks a drop-down list with the arrow keys until it shows text; false when
// no entry does.
inline bool choose(QComboBox* list, const QString& text) {
    focusOn(list);
    press(Qt::Key_Home);
    for (int i = 0; i <= list->count(); ++i) {
        if (list->currentText() == text)
            return true;
        press(Qt::Key_Down);
    }
    return list->currentText() == text;
}

} // namespace keyboard
