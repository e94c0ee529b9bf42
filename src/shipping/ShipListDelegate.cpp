#include "ShipListDelegate.h"

#include "ShipListModel.h"
#include "platform/Locale.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// The text columns of a work order are char(64).
constexpr int kTextColumnLength = 64;

} // namespace

ShipListDelegate::ShipListDelegate(QObject* parent) : CellButtonDelegate(parent) {}

QString ShipListDelegate::allowedCharacters(int column, const QLocale& locale) {
    switch (column) {
    // The cost takes any text: one the locale cannot read as an amount is
    // refused with its field named, where dropping keys as they were typed
    // turned "1e999" into 1999 and a date typed in the wrong cell into a cost.
    case ShipListModel::ReturnDate: {
        // The locale's own date separator too ("25.03.2024").
        QString allowed =
            QStringLiteral("0123456789-/ abcdefghijklmnopqrstuvwxyABCDFGHIJKLMNOPQRSTUVWXY");
        const QString separator = Locale::dateSeparator(locale);
        if (separator.size() == 1 && !allowed.contains(separator))
            allowed += separator;
        return allowed;
    }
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
