/*
 * Works out a due date from a host interval type and count, and reads host date text. Both report
 * failure through an invalid QDate or a DueDateStatus; neither throws.
 */
#include "DueDate.h"

#include <QRegularExpression>

namespace hoststub {
namespace {

// The due date travels as char(10) 'yyyy-mm-dd'; later years do not fit.
constexpr int kLastYear = 9999;

} // namespace

bool hasNoDueDate(const QString& intervalType) {
    const QString t = intervalType.trimmed().toUpper();
    return t == QLatin1String("N") || t == QLatin1String("U");
}

QDate parseHostDate(const QString& text) {
    // Needs a four-digit year and the same separator twice, through the backreference \2, so mixed
    // separators fail. A month or day out of range still matches but gives an invalid QDate.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

DueDate calcDueDate(const QDate& calibrationDate, const QString& intervalType, int interval) {
    const QString type = intervalType.trimmed().toUpper();
    // The type is checked before the date, so type N with an invalid date still gives BadDate.
    // Interval is checked last, so N and U accept any interval.
    if (type.size() != 1 || !QStringLiteral("DWMYNU").contains(type))
        return {DueDateStatus::UnknownIntervalType, {}};
    if (!calibrationDate.isValid())
        return {DueDateStatus::BadDate, {}};
    if (hasNoDueDate(type))
        return {DueDateStatus::Ok, {}};
    if (interval < 1)
        return {DueDateStatus::BadInterval, {}};

    QDate due;
    switch (type.at(0).unicode()) {
    case 'D':
        due = calibrationDate.addDays(interval);
        break;
    case 'W':
        // Widened to qint64 so that a large week count cannot overflow int.
        due = calibrationDate.addDays(qint64(interval) * 7);
        break;
    case 'M':
        due = calibrationDate.addMonths(interval);
        break;
    default:
        due = calibrationDate.addYears(interval);
        break;
    }
    if (!due.isValid() || due.year() > kLastYear)
        return {DueDateStatus::OutOfRange, {}};
    return {DueDateStatus::Ok, due};
}

} // namespace hoststub
