#include "DateBox.h"

#include "platform/ui/CalendarPopup.h"

#include <QAction>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace vendors {

DateBox::DateBox(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}(/[0-9]{0,2}(/[0-9]{0,4})?)?")), this));
    // A locked date box is disabled, but its date must stay readable.
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
    setPalette(p);
    QAction* calendar =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendar"));
    connect(calendar, &QAction::triggered, this, &DateBox::showCalendar);
    connect(this, &QLineEdit::textEdited, this, &DateBox::onTextEdited);
}

QString DateBox::format(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QDate DateBox::parse(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

void DateBox::setDate(const QVariant& date) {
    mDate = date.isNull() || !date.toDate().isValid() ? QVariant() : QVariant(date.toDate());
    setText(format(mDate.toDate()));
}

void DateBox::onTextEdited(const QString& text) {
    if (text.trimmed().isEmpty()) {
        mDate = QVariant();
        Q_EMIT dateEdited(mDate);
        return;
    }
    const QDate d = parse(text);
    if (d.isValid() && d != mDate.toDate()) {
        mDate = d;
        Q_EMIT dateEdited(mDate);
    }
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    // A half-typed date is no date: the box shows the one it holds.
    if (text() != format(mDate.toDate()))
        setText(format(mDate.toDate()));
    QLineEdit::focusOutEvent(event);
}

void DateBox::showCalendar() {
    if (!isEnabled() || isReadOnly())
        return;
    ui::popUpCalendar(this, mDate.toDate(), [this](const QDate& picked) {
        setDate(picked);
        Q_EMIT dateEdited(mDate);
    });
}

} // namespace vendors
