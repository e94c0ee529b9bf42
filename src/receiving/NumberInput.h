#pragma once

#include <QLineEdit>
#include <optional>

namespace receiving {

// A number input that may be empty, shown with a fixed number of decimals in
// the user's locale and without group separators (the patterns "####0.00",
// "######", "#0.0"). What is typed is read in the user's locale, group
// separators allowed ("1.300,50" in a decimal-comma locale, "1,300.50" in the
// US), and shown again in the pattern when the input is left; text that is no
// number gives way to the last number then.
class NumberInput : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberInput(int decimals, QWidget* parent = nullptr);

    void setValue(std::optional<double> value);
    // Empty or not a number: none.
    std::optional<double> value() const;
    // The value as the database reads a number ("1300.50"): the decimal point,
    // no group separators, the pattern's decimals; empty when there is none.
    QString sqlNumber() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int mDecimals;
    std::optional<double> mLast;
};

} // namespace receiving
