/*
 * Shows and reads optional numbers for a line-edit input in the user's locale. setValue stores a
 * value and shows it without group separators and with decimalsOf decimals. read picks one of
 * three TypedText readers by the Reads kind and tells blank text (no value) from refused text.
 * refusalOf and take are the TypedInput hooks: one gives a refusal message or applies the owner's
 * check, and the other stores what was read and signals it.
 */
#include "NumberInput.h"

#include "platform/Locale.h"
#include "platform/TypedText.h"

namespace receiving {

NumberInput::NumberInput(Reads reads, int decimals, QWidget* parent)
    : TypedInput(parent), mReads(reads), mDecimals(decimals) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

int NumberInput::decimalsOf(double value) const {
    // The fewest decimals that give the value back, never fewer than the
    // pattern's.
    const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    const int needed = point < 0 ? 0 : int(shortest.size() - point - 1);
    return std::max(mDecimals, needed);
}

void NumberInput::setValue(std::optional<double> value) {
    mValue = value;
    if (!value) {
        showText(QString());
        return;
    }
    QLocale locale = Locale::userLocale();
    // The locale is copied before the group separator is turned off, so the shared user locale
    // keeps its options.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    showText(locale.toString(*value, 'f', decimalsOf(*value)));
}

std::optional<double> NumberInput::read(const QString& text, bool* refused) const {
    const QLocale locale = Locale::userLocale();
    const TypedText::Number n = mReads == Reads::WholeNumber
                                    ? TypedText::readWholeNumber(text, locale)
                                : mReads == Reads::Amount ? TypedText::readAmount(text, locale)
                                                          : TypedText::readNumber(text, locale);
    if (refused)
        *refused = n.kind == TypedText::Number::Kind::Refused;
    if (n.kind == TypedText::Number::Kind::Value)
        return n.value;
    return std::nullopt;
}

std::optional<double> NumberInput::value() const {
    return unchanged() ? mValue : read(text());
}

QString NumberInput::sqlNumber() const {
    const auto v = value();
    return v ? TypedText::sqlNumber(*v, decimalsOf(*v)) : QString();
}

QString NumberInput::refusalOf(const QString& text) const {
    bool refused = false;
    const auto v = read(text, &refused);
    if (refused)
        return mReads == Reads::WholeNumber ? TypedText::notAWholeNumber(fieldName(), text)
                                            : TypedText::notANumber(fieldName(), text);
    // The check runs only on a value that was read, so blank text passes untouched.
    return v && mCheck ? mCheck(*v) : QString();
}

void NumberInput::take(const QString& text) {
    setValue(read(text));
    Q_EMIT valueTaken();
}

} // namespace receiving
