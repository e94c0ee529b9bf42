#include "Screen.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace ui {

Screen::Screen(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void Screen::escapePressed() {}

void Screen::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        escapePressed();
        return;
    }
    // A focused button answers Enter as it answers Space, also one that is
    // not an auto-default button (those ignore Enter themselves).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focused = focusWidget();
        if (qobject_cast<QPushButton*>(focused) || qobject_cast<QToolButton*>(focused)) {
            event->accept();
            static_cast<QAbstractButton*>(focused)->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
