/*
 * Loads calibration reference data into the application state and computes due dates.
 * Get_NonWorkDays turns day names into a text of weekday numbers, and Open_grs_CalFields keeps a
 * detached recordset. Get_DueDate normalises the date, time and interval texts with the local
 * parsers and passes them to qv.qv_calc_due_date. A parse failure throws AppError and ends in the
 * neutral result.
 */
#include "CalibrationData.h"

#include "GeneralSql.h"
#include "SharedConnection.h"
#include "core/AppError.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "platform/Clock.h"
#include "platform/db/Command.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>
#include <cmath>

namespace General {
namespace {

// Sunday is 1 through Saturday 7, and names compare in any case. The result carries a leading
// space, so "Monday" gives " 2", while an unknown name gives an empty text.
QString weekdayNumber(const QString& dayName) {
    static const char* const kDays[] = {"sunday",   "monday", "tuesday", "wednesday",
                                        "thursday", "friday", "saturday"};
    const QString name = dayName.toLower();
    for (int i = 0; i < 7; ++i)
        if (name == QLatin1String(kDays[i]))
            return QStringLiteral(" ") + QString::number(i + 1);
    return {};
}

// A date written year first: "2024/03/15", "2024-3-5", optionally followed by a time.
QDate readDate(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{4})[^\d\s](\d{1,2})[^\d\s](\d{1,2})(?:[\sT].*)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    const QDate date =
        m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                     : QDate();
    // A matched but impossible date such as 2024/02/30 gives an invalid QDate and throws like
    // unmatched text.
    if (!date.isValid())
        throw AppError::typeMismatch();
    return date;
}

QTime readTime(const QString& text) {
    // Upper-casing lets am/pm match AP. The 24-hour forms are tried first, so "14:05" reads as
    // 14:05 and "2:05 pm" reaches the h:mm AP form and also gives 14:05.
    const QString t = text.trimmed().toUpper();
    for (const char* format : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    throw AppError::typeMismatch();
}

// The whole part of a number given as text; blank counts as 0.
int wholePart(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        throw AppError::typeMismatch();
    // floor rounds toward minus infinity: "7.9" gives 7 and "-1.5" gives -2.
    const double whole = std::floor(value);
    if (whole < -2147483648.0 || whole > 2147483647.0)
        throw AppError(6, QStringLiteral("Overflow"));
    return int(whole);
}

} // namespace

void Get_NonWorkDays() {
    reportErrors("General.Get_NonWorkDays", [] {
        AppState& state = appState();
        // Cleared first so a reload does not append to the old days; a failure midway leaves the
        // days read so far.
        state.gNonWorkDays.clear();
        db::Recordset days =
            hostdb::sharedConnection().openRecordset(GeneralSql::Get_NonWorkDays());
        for (; !days.eof(); days.moveNext())
            state.gNonWorkDays += weekdayNumber(days.value(QStringLiteral("dayOfWeek")).toString());
        days.close();
    });
}

bool Open_grs_CalFields() {
    return reportErrors("General.Open_grs_CalFields", false, [] {
        db::Recordset fields =
            hostdb::sharedConnection().openRecordset(GeneralSql::Open_grs_CalFields());
        // The recordset is detached before it moves into grs_CalFields, where it stays.
        fields.detach();
        appState().grs_CalFields = std::move(fields);
        return true;
    });
}

QString Get_DueDate(const QString& calibrationDate, const QString& calibrationTime,
                    const QString& passFail, const QString& intervalType, const QString& interval,
                    const QString& alternateFlag, const QString& alternateInterval) {
    return reportErrors("General.Get_DueDate", QString(), [&] {
        ui::BusyPointer busy;
        const QString date = readDate(calibrationDate).toString(QStringLiteral("yyyy-MM-dd"));
        // A blank time means the current time.
        const QString time = calibrationTime.trimmed().isEmpty()
                                 ? Clock::now().toString(QStringLiteral("HH:mm:ss"))
                                 : readTime(calibrationTime).toString(QStringLiteral("HH:mm:ss"));
        const int itemInterval = wholePart(interval);

        const QString type = intervalType.toUpper();
        // Types other than N and U need a non-zero interval; otherwise the result is empty and no
        // procedure runs.
        if (type != QLatin1String("N") && type != QLatin1String("U") && itemInterval == 0)
            return QString();

        // The alternate interval needs the flag "y" (any case, blanks ignored) and a whole part
        // above 0. For example, flag "Y" with alternate "6" and interval "12" sends 6.
        const bool alternate = alternateFlag.trimmed().toLower() == QLatin1String("y") &&
                               wholePart(alternateInterval) > 0;
        db::Connection& conn = hostdb::sharedConnection();
        db::Command cmd(conn, QStringLiteral("qv.qv_calc_due_date"));
        using db::ParamDirection;
        using db::ParamType;
        // The date and time go as fixed texts of 10 and 8 characters, in the forms yyyy-MM-dd and
        // HH:mm:ss.
        cmd.append(QStringLiteral("caldate"), ParamType::Char, ParamDirection::Input, 10, date);
        cmd.append(QStringLiteral("caltime"), ParamType::Char, ParamDirection::Input, 8, time);
        cmd.append(QStringLiteral("passfail"), ParamType::Char, ParamDirection::Input, 1,
                   passFail.toLower());
        cmd.append(QStringLiteral("inttype"), ParamType::Char, ParamDirection::Input, 1,
                   intervalType);
        cmd.append(QStringLiteral("interval"), ParamType::Integer, ParamDirection::Input, 0,
                   alternate ? wholePart(alternateInterval) : itemInterval);
        cmd.append(QStringLiteral("duedate"), ParamType::Char, ParamDirection::Output, 10);
        cmd.append(QStringLiteral("duetime"), ParamType::Char, ParamDirection::Output, 8);
        cmd.append(QStringLiteral("rtn"), ParamType::Integer, ParamDirection::Output);
        conn.clearErrors();
        cmd.execute();
        // A fixed-width output comes back blank-padded when there is no date.
        return cmd.parameter(QStringLiteral("duedate")).value.toString().trimmed();
    });
}

} // namespace General
