#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace hoststub {

// The host's recalibration rule: interval types D, W, M and Y (either case) add
// that many days, weeks, months or years to the calibration date; N (no
// calibration needed) and U (calibrate before use) have no due date. Adding
// months or years to a day the target month lacks gives that month's last day
// (31 January + 1 month = 29 February in a leap year).
enum class DueDateStatus {
    Ok = 0,
    BadDate = 1,
    UnknownIntervalType = 2,
    BadInterval = 3,
    OutOfRange = 4,
};

struct DueDate {
    DueDateStatus status = DueDateStatus::Ok;
    QDate date; // invalid when there is no due date (types N and U) or on error
};

// True for the interval types that carry no due date (N, U; either case).
bool hasNoDueDate(const QString& intervalType);

DueDate calcDueDate(const QDate& calibrationDate, const QString& intervalType, int interval);

// Reads 'yyyy-mm-dd' (also with '/' or '.' between the parts); invalid on anything else.
QDate parseHostDate(const QString& text);

} // namespace hoststub
