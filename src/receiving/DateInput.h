#pragma once

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QString>

namespace receiving {

// A date input that may be empty: shows its date in a display pattern of the
// original's runtime (d, dd, m, mm, mmm, yyyy; "/" the locale's separator) and
// reads what is typed in that pattern or in a second entry pattern, with a
// drop-down calendar. Text that is no date gives way to the last date when the
// input is left. Enter and closing the calendar are the owner's business
// (signals below).
class DateInput : public QLineEdit {
    Q_OBJECT

public:
    explicit DateInput(QWidget* parent = nullptr);

    void setPatterns(const QString& displayPattern, const QString& entryPattern = {});
    // An invalid date empties the input.
    void setDate(const QDate& date);
    // The typed text as a date; invalid when it is none (or empty).
    QDate date() const;
    bool isDate() const { return date().isValid(); }

    // A date text in a pattern of the original's runtime; invalid when it is none.
    static QDate parse(const QString& text, const QString& pattern, const QLocale& locale);

Q_SIGNALS:
    // The user picked a date from the calendar or left the input after typing.
    void dateChanged(const QDate& date);
    // The calendar closed.
    void closeUp();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showCalendar();

    QString mDisplay = QStringLiteral("m/d/yyyy");
    QString mEntry;
    bool mEdited = false;
    QDate mLast;
};

} // namespace receiving
