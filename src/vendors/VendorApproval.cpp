/*
 * Works out a vendor's approval state from its approved flag and audit end date, and words that
 * state for the screens. dayOf converts the date column's value, on classifies it against a given
 * today, and text turns the state into a message.
 */
#include "VendorApproval.h"

#include "platform/Locale.h"

#include <QDateTime>

namespace VendorApproval {

QDate dayOf(const QVariant& value) {
    // Null gives the invalid date, which on() treats as no recorded end, so an approved vendor
    // then holds.
    if (value.isNull())
        return QDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Only the first ten characters are parsed, so "yyyy-MM-dd hh:mm:ss" text reads as its day.
    // Text that does not start with an ISO date gives an invalid date.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

State on(bool approved, const QDate& validThrough, const QDate& today) {
    if (!approved)
        return State::NotApproved;
    if (!validThrough.isValid())
        return State::Holds;
    // The end day itself still counts, so valid through today is EndsSoon, not Lapsed. With
    // kSoonDays at 30, an end 30 days ahead is EndsSoon and one 31 days ahead Holds.
    if (validThrough < today)
        return State::Lapsed;
    if (validThrough <= today.addDays(kSoonDays))
        return State::EndsSoon;
    return State::Holds;
}

QString text(State state, const QDate& validThrough) {
    const QString day = Locale::userLocale().toString(validThrough, QLocale::ShortFormat);
    switch (state) {
    case State::NotApproved:
        return QStringLiteral("Not approved");
    case State::Lapsed:
        return QStringLiteral("Approval lapsed on ") + day;
    case State::EndsSoon:
        return QStringLiteral("Approval ends on ") + day;
    case State::Holds:
        break;
    }
    return QString();
}

} // namespace VendorApproval
