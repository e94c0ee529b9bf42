#pragma once

#include <QDate>
#include <QLineEdit>
#include <QVariant>

namespace vendors {

// A date box that shows and takes dates as "mm/dd/yyyy" (one-digit month and
// day are read too), shows nothing for a null date, and offers a calendar.
// While the text is not yet a date the last date stays; leaving the box puts
// that date back.
class DateBox : public QLineEdit {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    // A QDate, or null for none.
    void setDate(const QVariant& date);
    QVariant date() const { return mDate; }

    static QString format(const QDate& date);
    // The date of a "mm/dd/yyyy" text; invalid when it is none.
    static QDate parse(const QString& text);

Q_SIGNALS:
    // The user typed or picked a new date (null when the box was emptied).
    void dateEdited(const QVariant& date);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextEdited(const QString& text);
    void showCalendar();

    QVariant mDate;
};

} // namespace vendors
