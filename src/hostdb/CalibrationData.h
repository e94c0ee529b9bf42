#pragma once

#include <QString>

// Host calibration data the shipping, receiving and report screens share.
namespace General {

// gNonWorkDays from qv.nonworkdays: for each row in order, a blank and the
// weekday number of its dayOfWeek name (1 sunday .. 7 saturday, any case);
// other names add nothing. Failures: "General.Get_NonWorkDays"; what was read
// before the failure stays.
void Get_NonWorkDays();

// grs_CalFields: the calibration field definitions (form 8) of desktop
// 'default', detached from the connection. Failures:
// "General.Open_grs_CalFields", false.
bool Open_grs_CalFields();

// The due date "yyyy-mm-dd" of a calibration, from the host procedure
// qv.qv_calc_due_date, or empty when there is none. calibrationDate is a date
// text "yyyy/mm/dd" (any separator); an empty calibrationTime means now. An
// interval type other than N or U (any case) with interval 0 has no due date
// and the procedure is not asked. The alternate interval replaces the interval
// when the flag is "y" (trimmed, any case) and its whole part is above 0.
// Failures: "General.Get_DueDate", empty.
QString Get_DueDate(const QString& calibrationDate, const QString& calibrationTime,
                    const QString& passFail, const QString& intervalType, const QString& interval,
                    const QString& alternateFlag, const QString& alternateInterval);

} // namespace General
