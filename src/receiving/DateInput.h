#pragma once

#include "TypedInput.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>

namespace receiving {

// A date input that may be empty: shows its date in a display pattern of the
// original's runtime (d, dd, m, mm, mmm, yyyy; "/" the locale's separator) and
// reads what is typed in that pattern or in a second entry pattern, with a
// drop-down calendar. Text that is no date is refused (see TypedInput). Enter
// and closing the calendar are the owner's business (signals below).
class DateInput : public TypedInput {
    Q_OBJECT

public:
    explicit DateInput(QWidget* parent = nullptr);

    void setPatterns(const QString& displayPattern, const QString& entryPattern = {});
    // An invalid date empties the input.
    void setDate(const QDate& date);
    // The date the input holds: the last one shown or taken; a text changed
    // since and not yet committed counts when it is a date. Invalid: none.
    QDate date() const;
    bool isDate() const { return date().isValid(); }
    // A date as the input shows it.
    QString textOf(const QDate& date) const;

    // A rule for a date the input can read: a refusal message, or empty.
    using Check = std::function<QString(const QDate&)>;
    void setCheck(Check check) { mCheck = std::move(check); }

    // A date text in a pattern of the original's runtime; invalid when it is none.
    static QDate parse(const QString& text, const QString& pattern, const QLocale& locale);

Q_SIGNALS:
    // The user picked a date from the calendar or a typed date was taken.
    void dateChanged(const QDate& date);
    // The date changed, whoever changed it (the program too).
    void dateSet(const QDate& date);
    // The calendar closed.
    void closeUp();

protected:
    QString refusalOf(const QString& text) const override;
    void take(const QString& text) override;

private:
    void showCalendar();
    QDate read(const QString& text) const;

    QString mDisplay = QStringLiteral("m/d/yyyy");
    QString mEntry;
    QDate mDate;
    Check mCheck;
};

} // namespace receiving
