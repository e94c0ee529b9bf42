#include "ShipListDelegate.h"

#include "ShipListModel.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// The text columns of a work order are char(64).
constexpr int kTextColumnLength = 64;

} // namespace

ShipListDelegate::ShipListDelegate(QObject* parent) : CellButtonDelegate(parent) {}

QString ShipListDelegate::allowedCharacters(int column) {
    switch (column) {
    case ShipListModel::Cost:
        return QStringLiteral("0123456789.");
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
    const QString allowed = allowedCharacters(index.column());
    if (!allowed.isEmpty()) {
        // Any other character typed is dropped, as it is typed.
        const QString pattern =
            QStringLiteral("[") + QRegularExpression::escape(allowed) + QStringLiteral("]*");
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    }
    return editor;
}
