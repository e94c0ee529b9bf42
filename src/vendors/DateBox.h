#pragma once

#include <QDate>
#include <QLineEdit>
#include <QVariant>

namespace vendors {

// A date box that shows and takes dates as "mm/dd/yyyy" (one-digit month and
// day and a two-digit year are read too), shows nothing for a null date, and
// offers a calendar.
// A text that is no such date is refused as the box is left, or when a save
// asks (commit): the user is told, naming the field, and the box keeps the
// text and the focus so that it can be corrected. Emptied, the box holds no
// date.
class DateBox : public QLineEdit {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    // The field's caption, as the refusal names it ("Approval Date").
    void setFieldName(const QString& name) { mFieldName = name; }
    const QString& fieldName() const { return mFieldName; }

    // A QDate, or null for none.
    void setDate(const QVariant& date);
    QVariant date() const { return mDate; }

    // Takes the text typed as the box's date: true when it is one (or the
    // box is empty, or unchanged); false after refusing it.
    bool commit();

    static QString format(const QDate& date);
    // The date of a "mm/dd/yyyy" text; invalid when it is none.
    static QDate parse(const QString& text);

Q_SIGNALS:
    // The user typed or picked a new date (null when the box was emptied).
    void dateEdited(const QVariant& date);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeDate(const QVariant& date);
    void showCalendar();

    QVariant mDate;
    QString mFieldName;
};

} // namespace vendors
