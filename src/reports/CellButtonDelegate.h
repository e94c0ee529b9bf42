#pragma once

#include "platform/ui/TypedCellDelegate.h"

// Draws a small button at the right end of every cell whose model answers true
// to ReportTableModel::ButtonRole, and raises buttonClicked when it is pressed.
// Only the cells on screen are drawn, so the button costs nothing per row.
// Typed cells are read as every typed grid reads them (ui::TypedCellDelegate).
class CellButtonDelegate : public ui::TypedCellDelegate {
    Q_OBJECT

public:
    explicit CellButtonDelegate(QObject* parent = nullptr);

    // The button's place inside a cell's rectangle.
    static QRect buttonRect(const QRect& cell);
    // Room the button takes from the cell's width.
    static int buttonWidth();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    void buttonClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QModelIndex mPressed;
};
