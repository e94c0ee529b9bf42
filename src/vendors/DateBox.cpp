#include "DateBox.h"

#include "platform/Locale.h"
#include "platform/TypedText.h"
#include "platform/ui/CalendarPopup.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QFocusEvent>
#include <QStyle>
#include <QTimer>

namespace vendors {

DateBox::DateBox(QWidget* parent) : QLineEdit(parent) {
    // A locked date box is disabled, but its date must stay readable.
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
    setPalette(p);
    QAction* calendar =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendar"));
    connect(calendar, &QAction::triggered, this, &DateBox::showCalendar);
}

QString DateBox::format(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QDate DateBox::parse(const QString& text) {
    return Locale::readDate(text, QStringLiteral("mm/dd/yyyy"), QLocale::c());
}

void DateBox::setDate(const QVariant& date) {
    mDate = date.isNull() || !date.toDate().isValid() ? QVariant() : QVariant(date.toDate());
    setText(format(mDate.toDate()));
}

void DateBox::takeDate(const QVariant& date) {
    const bool changed = date.isNull() != mDate.isNull() || date.toDate() != mDate.toDate();
    setDate(date);
    if (changed)
        Q_EMIT dateEdited(mDate);
}

bool DateBox::commit() {
    const QString typed = text();
    if (typed == format(mDate.toDate()))
        return true;
    if (typed.trimmed().isEmpty()) {
        takeDate(QVariant());
        return true;
    }
    const QDate d = parse(typed);
    if (d.isValid()) {
        takeDate(d);
        return true;
    }
    // Refused where it was typed: the text stays to be corrected.
    ui::msgBox(TypedText::notADate(mFieldName, typed), ui::Buttons::Ok, ui::Icon::Warning,
               QStringLiteral("Warning"));
    setFocus(Qt::OtherFocusReason);
    return false;
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving for another control of the window: the text is checked once
    // the focus has settled there (a message box cannot come up in the middle
    // of a focus change); a save that asks first has checked it already.
    // Another window, a menu or the calendar coming up leave it as it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus() && isEnabled() && window()->isVisible())
            commit();
    });
}

void DateBox::showCalendar() {
    if (!isEnabled() || isReadOnly())
        return;
    ui::popUpCalendar(this, mDate.toDate(), [this](const QDate& picked) { takeDate(picked); });
}

} // namespace vendors
