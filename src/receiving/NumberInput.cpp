#include "NumberInput.h"

#include "platform/Locale.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace receiving {

NumberInput::NumberInput(int decimals, QWidget* parent) : QLineEdit(parent), mDecimals(decimals) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits, signs and the separators of any locale: letters never reach the
    // value, so nothing typed is silently dropped when it is read.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+0-9.,' \\x{00A0}\\x{202F}]*")), this));
}

void NumberInput::setValue(std::optional<double> value) {
    mLast = value;
    if (!value) {
        clear();
        return;
    }
    QLocale locale = Locale::userLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    setText(locale.toString(*value, 'f', mDecimals));
}

std::optional<double> NumberInput::value() const {
    const QString t = text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = Locale::userLocale().toDouble(t, &ok);
    if (ok)
        return v;
    const double c = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(c) : std::nullopt;
}

QString NumberInput::sqlNumber() const {
    const auto v = value();
    return v ? QString::number(*v, 'f', mDecimals) : QString();
}

void NumberInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Text that is no number puts the last number back, so that what the box
    // shows is what a close writes.
    setValue(text().trimmed().isEmpty() ? std::nullopt : value() ? value() : mLast);
}

} // namespace receiving
