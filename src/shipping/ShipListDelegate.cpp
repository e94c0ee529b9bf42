#include "ShipListDelegate.h"

#include "ShipListModel.h"
#include "platform/Locale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

// The text columns of a work order are char(64).
constexpr int kTextColumnLength = 64;

} // namespace

ShipListDelegate::ShipListDelegate(QObject* parent) : CellButtonDelegate(parent) {}

QString ShipListDelegate::allowedCharacters(int column, const QLocale& locale) {
    switch (column) {
    case ShipListModel::Cost: {
        // A decimal comma is typed where the locale writes one.
        QString allowed = QStringLiteral("0123456789.");
        const QString point = locale.decimalPoint();
        if (!allowed.contains(point))
            allowed += point;
        return allowed;
    }
    case ShipListModel::ReturnDate:
        return QStringLiteral("0123456789-/ abcdefghijklmnopqrstuvwxyABCDFGHIJKLMNOPQRSTUVWXY");
    default:
        return {};
    }
}

QWidget* ShipListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = CellButtonDelegate::createEditor(parent, option, index);
    auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box)
        return editor;
    box->setMaxLength(kTextColumnLength);
    const QString allowed = allowedCharacters(index.column(), Locale::userLocale());
    if (!allowed.isEmpty()) {
        // Any other character typed is dropped, as it is typed.
        const QString pattern =
            QStringLiteral("[") + QRegularExpression::escape(allowed) + QStringLiteral("]*");
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    }
    return editor;
}

void ShipListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box) {
        CellButtonDelegate::setModelData(editor, model, index);
        return;
    }
    mRefused = !model->setData(index, box->text(), Qt::EditRole);
}

bool ShipListDelegate::commit(QLineEdit* editor) {
    mRefused = false;
    mCommitting = true;
    Q_EMIT commitData(editor);
    mCommitting = false;
    if (mRefused) {
        editor->setFocus();
        editor->selectAll();
    }
    return !mRefused;
}

bool ShipListDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor)
        return CellButtonDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        EndEditHint hint = NoHint;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            hint = SubmitModelCache;
        else if (key == Qt::Key_Tab)
            hint = EditNextItem;
        else if (key == Qt::Key_Backtab)
            hint = EditPreviousItem;
        else
            return CellButtonDelegate::eventFilter(object, event);
        if (commit(editor))
            Q_EMIT closeEditor(editor, hint);
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        if (mCommitting)
            return true;
        QWidget* focus = QApplication::focusWidget();
        const bool left = focus != editor && !editor->isAncestorOf(focus);
        if (left && !commit(editor)) {
            // The focus comes back once whatever took it has settled.
            QTimer::singleShot(0, editor, [editor] { editor->setFocus(); });
            return true;
        }
    }
    return CellButtonDelegate::eventFilter(object, event);
}
