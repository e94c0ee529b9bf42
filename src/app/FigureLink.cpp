/*
 * A QLabel that acts as a link while active. setActive switches the underline, Tab focus and
 * pointing cursor together. A left-button release inside the label, or Return, Enter or Space with
 * no modifier, emits activated; anything else goes to QLabel. While it has focus, paintEvent draws
 * the style's focus frame over the label.
 */
#include "FigureLink.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

FigureLink::FigureLink(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Gives a new label the inactive font, focus policy and cursor.
    setActive(false);
}

void FigureLink::setActive(bool active) {
    mActive = active;
    QFont f = font();
    f.setUnderline(active);
    setFont(f);
    setFocusPolicy(active ? Qt::TabFocus : Qt::NoFocus);
    if (active)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void FigureLink::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the label, so a press dragged off it does not activate.
    if (mActive && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        Q_EMIT activated();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void FigureLink::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (mActive && event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        Q_EMIT activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void FigureLink::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!mActive || !hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
