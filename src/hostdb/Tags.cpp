/*
 * Makes record keys: a braced upper-case GUID, and a text of the seconds since 1970 taken from the
 * program clock.
 */
#include "Tags.h"

#include "core/AppError.h"
#include "core/ErrorReporting.h"
#include "platform/Clock.h"

#include <QUuid>

namespace General {

QString CreateGUID() {
    return reportErrors("General.CreateGUID", QString(), [] {
        const QUuid guid = QUuid::createUuid();
        if (guid.isNull())
            return QString();
        return guid.toString(QUuid::WithBraces).toUpper();
    });
}

QString get_Tag() {
    return reportErrors("General.get_Tag", QString(), [] {
        const QDateTime now = Clock::now();
        if (!now.isValid())
            throw AppError::typeMismatch();
        // Built from the local date and time fields, so no time-zone shift applies. 1970-01-02
        // 00:00:10.7 gives 86400 + 10 = 86410.
        const qint64 days = QDate(1970, 1, 1).daysTo(now.date());
        const qint64 seconds = days * 86400 + now.time().msecsSinceStartOfDay() / 1000;
        return QString::number(seconds);
    });
}

} // namespace General
