#pragma once

#include <QTreeWidget>

// A list in report view whose rows the user puts in order by dragging one onto
// another. Pressing the left button on a row picks it; moving with the button
// down drags it and highlights the row under the pointer; releasing there asks
// for the move (rowDropped). Losing the focus ends the drag.
class ReorderableList : public QTreeWidget {
    Q_OBJECT

public:
    explicit ReorderableList(QWidget* parent = nullptr);

    bool isDragging() const { return mDragging; }
    QTreeWidgetItem* dropTarget() const { return mTarget; }

Q_SIGNALS:
    // target is the highlighted row where the button was released.
    void rowDropped(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void highlight(QTreeWidgetItem* item);
    void endDrag();

    QTreeWidgetItem* mDragged = nullptr;
    QTreeWidgetItem* mTarget = nullptr;
    bool mDragging = false;
};
