/*
 * Turns a left-button press, drag and release into a row-drop request. The press records the row
 * under the pointer. Each move with the button held highlights the row under it. The release emits
 * rowDropped for the highlighted row, and endDrag clears the picked row, the target and the flag,
 * also when the focus leaves.
 */
#include "ReorderableList.h"

#include <QFocusEvent>
#include <QMouseEvent>

ReorderableList::ReorderableList(QWidget* parent) : QTreeWidget(parent) {}

void ReorderableList::highlight(QTreeWidgetItem* item) {
    // Same row as before: nothing to repaint.
    if (item == mTarget)
        return;
    const auto paint = [this](QTreeWidgetItem* row, const QBrush& brush) {
        if (row)
            for (int c = 0; c < columnCount(); ++c)
                row->setBackground(c, brush);
    };
    // The old target gets the default background back in every column before the new one gets a
    // lightened highlight colour.
    paint(mTarget, QBrush());
    mTarget = item;
    paint(mTarget, palette().brush(QPalette::Highlight).color().lighter(160));
}

void ReorderableList::endDrag() {
    highlight(nullptr);
    mDragging = false;
    mDragged = nullptr;
    viewport()->update();
}

void ReorderableList::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        mDragged = itemAt(event->position().toPoint());
}

void ReorderableList::mouseMoveEvent(QMouseEvent* event) {
    if (!mDragged || !(event->buttons() & Qt::LeftButton)) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    // The row under the pointer is the target; the selection stays on the
    // dragged row.
    mDragging = true;
    highlight(itemAt(event->position().toPoint()));
}

void ReorderableList::mouseReleaseEvent(QMouseEvent* event) {
    if (!mDragging || event->button() != Qt::LeftButton) {
        mDragged = nullptr;
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // Copied first because endDrag resets both members.
    QTreeWidgetItem* const dragged = mDragged;
    QTreeWidgetItem* const target = mTarget;
    endDrag();
    if (target)
        Q_EMIT rowDropped(dragged, target);
}

void ReorderableList::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    if (mDragging || mDragged)
        endDrag();
}
