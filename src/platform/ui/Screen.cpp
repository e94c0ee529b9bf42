#include "Screen.h"

#include <QKeyEvent>

namespace ui {

Screen::Screen(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void Screen::escapePressed() {}

void Screen::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        escapePressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
