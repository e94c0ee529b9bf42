#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Whether a vendor may still be sent work: its approval flag and the last day
// its audit is valid (AuditValidThrough), on a day the caller gives (the
// Clock's today).
namespace VendorApproval {

enum class State {
    Holds,
    EndsSoon,   // valid through a day within the next 30
    Lapsed,     // valid through a day before today
    NotApproved // the vendor is not marked approved
};

// Days before the end of an approval from which it counts as ending soon.
inline constexpr int kSoonDays = 30;

// A date column's value as either engine gives it (a date, a date and time,
// or ISO text); invalid for null.
QDate dayOf(const QVariant& value);

// Not approved; lapsed (valid through a day before today); ending within
// kSoonDays; or holding (also when no end is recorded).
State on(bool approved, const QDate& validThrough, const QDate& today);

// "Approval lapsed on 31/01/2024", "Approval ends on 02/04/2024", "Not
// approved", or empty while the approval holds; the date in the user's short
// format.
QString text(State state, const QDate& validThrough);

} // namespace VendorApproval
