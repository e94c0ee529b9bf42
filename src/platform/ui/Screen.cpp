/*
 * Key handling for the program's screens. Escape is accepted and sent to the virtual
 * escapePressed, which does nothing here, so QDialog never rejects on it. A plain Enter clicks the
 * focused push or tool button if it is enabled and visible. Every other key goes to QDialog.
 */
#include "Screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace ui {
namespace {

bool isEnter(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The focused push or tool button of the screen, if it can be pressed.
QAbstractButton* focusedButton(const QWidget& screen) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != screen.window())
        return nullptr;
    if (!qobject_cast<QPushButton*>(focus) && !qobject_cast<QToolButton*>(focus))
        return nullptr;
    auto* button = static_cast<QAbstractButton*>(focus);
    return button->isEnabled() && button->isVisible() ? button : nullptr;
}

} // namespace

Screen::Screen(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void Screen::escapePressed() {}

void Screen::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        escapePressed();
        return;
    }
    if (isEnter(*event)) {
        if (QAbstractButton* button = focusedButton(*this)) {
            event->accept();
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
