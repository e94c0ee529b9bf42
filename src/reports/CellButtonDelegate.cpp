/*
 * Paints a push-button face at the right end of each cell whose ButtonRole data is true, and turns
 * a left press and release on that face into buttonClicked. The cell pressed is kept in mPressed
 * from the press to the release, and the face is drawn sunken meanwhile. Cells without a button,
 * other mouse buttons and other events go to ui::TypedCellDelegate unchanged.
 */
#include "CellButtonDelegate.h"

#include "ReportTableModel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

bool hasButton(const QModelIndex& index) {
    return index.data(ReportTableModel::ButtonRole).toBool();
}

} // namespace

CellButtonDelegate::CellButtonDelegate(QObject* parent) : ui::TypedCellDelegate(parent) {}

int CellButtonDelegate::buttonWidth() {
    // Wide enough for the three dots in the application font, plus 12 pixels of margin.
    return QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("...")) + 12;
}

QRect CellButtonDelegate::buttonRect(const QRect& cell) {
    // Kept inside the cell: a 30-pixel-wide cell with a 40-pixel button gives a button as wide as
    // the whole cell. One pixel is left free above and below.
    const int width = qMin(buttonWidth(), cell.width());
    return QRect(cell.right() - width + 1, cell.top() + 1, width, qMax(0, cell.height() - 2));
}

void CellButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!hasButton(index)) {
        ui::TypedCellDelegate::paint(painter, option, index);
        return;
    }
    const QRect button = buttonRect(option.rect);
    QStyleOptionViewItem text = option;
    // The text is painted only in the part left of the button, so it never runs under the face.
    text.rect.setRight(button.left() - 1);
    ui::TypedCellDelegate::paint(painter, text, index);

    QStyleOptionButton face;
    face.rect = button;
    face.text = QStringLiteral("...");
    face.state = QStyle::State_Enabled | QStyle::State_Raised;
    // The face is sunken only for the cell whose press is still held.
    if (mPressed == index)
        face.state |= QStyle::State_Sunken;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &face, painter, widget);
}

QSize CellButtonDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize size = ui::TypedCellDelegate::sizeHint(option, index);
    if (hasButton(index))
        size.setWidth(size.width() + buttonWidth());
    return size;
}

bool CellButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!hasButton(index))
        return ui::TypedCellDelegate::editorEvent(event, model, option, index);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse || mouse->button() != Qt::LeftButton)
        return ui::TypedCellDelegate::editorEvent(event, model, option, index);
    // Hit-tested against the same rectangle paint uses, so the clickable area always matches the
    // drawn face.
    const bool onButton = buttonRect(option.rect).contains(mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress && onButton) {
        mPressed = index;
        return false; // the view still makes the row current
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click needs the press and the release on the same cell's button. A release anywhere
        // else still clears mPressed, and no signal is sent.
        const bool clicked = onButton && mPressed == index;
        mPressed = QModelIndex();
        if (clicked) {
            Q_EMIT buttonClicked(index);
            // Returning true keeps the release from reaching the base delegate.
            return true;
        }
    }
    return ui::TypedCellDelegate::editorEvent(event, model, option, index);
}
