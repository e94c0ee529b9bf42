#pragma once

#include "TypedInput.h"

#include <functional>
#include <optional>

namespace receiving {

// A number input that may be empty, shown in the user's locale without group
// separators and with at least the pattern's decimals (the patterns
// "####0.00", "######", "#0.0"); a value with more decimals shows them all,
// so nothing shown is a rounded value. What is typed is read in the user's
// locale, group separators allowed only between groups of three ("1.300,50"
// in a decimal-comma locale, "1,300.50" in the US), as a number, an amount of
// money or a whole number. Every key typed stands in the box: text that is
// no number is refused (see TypedInput), never changed into one.
class NumberInput : public TypedInput {
    Q_OBJECT

public:
    enum class Reads { Number, Amount, WholeNumber };
    NumberInput(Reads reads, int decimals, QWidget* parent = nullptr);

    void setValue(std::optional<double> value);
    // The value the box holds: the last one shown or taken; a text changed
    // since and not yet committed counts when it is a number.
    std::optional<double> value() const;
    // The value as the database reads a number ("1300.50"): a decimal point,
    // no group separators, at least the pattern's decimals; empty when there
    // is none.
    QString sqlNumber() const;

    // A rule for a number the box can read: a refusal message, or empty.
    using Check = std::function<QString(double)>;
    void setCheck(Check check) { mCheck = std::move(check); }

Q_SIGNALS:
    // A typed value was taken.
    void valueTaken();

protected:
    QString refusalOf(const QString& text) const override;
    void take(const QString& text) override;

private:
    // Blank: none; not a number: refused (the flag set).
    std::optional<double> read(const QString& text, bool* refused = nullptr) const;
    int decimalsOf(double value) const;

    Reads mReads;
    int mDecimals;
    std::optional<double> mValue;
    Check mCheck;
};

} // namespace receiving
