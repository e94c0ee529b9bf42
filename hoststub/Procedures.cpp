#include "Procedures.h"

#include "DueDate.h"
#include "platform/db/Procedures.h"

namespace hoststub {
namespace {

// The procedure's signature, in call order (passfail does not change the
// rule: the save form itself shows today's date for a failed item):
//   in caldate char(10) 'yyyy-mm-dd', in caltime char(8), in passfail char(1),
//   in inttype char(1), in interval int,
//   out duedate char(10) 'yyyy-mm-dd', out duetime char(8), out rtn int.
enum Position { CalDate, CalTime, PassFail, IntType, Interval, DueDateOut, DueTimeOut, Rtn, Count };

const char* const kNames[Count] = {"caldate",  "caltime", "passfail", "inttype",
                                   "interval", "duedate", "duetime",  "rtn"};

// Parameters are matched by name, as the caller appends them.
db::Parameter* find(QVector<db::Parameter>& params, Position pos) {
    for (db::Parameter& p : params)
        if (p.name.trimmed().compare(QLatin1String(kNames[pos]), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString inText(QVector<db::Parameter>& params, Position pos) {
    const db::Parameter* p = find(params, pos);
    return p ? p->value.toString() : QString();
}

void setOut(QVector<db::Parameter>& params, Position pos, const QVariant& value) {
    if (db::Parameter* p = find(params, pos))
        p->value = value;
}

void calcDueDateProcedure(QVector<db::Parameter>& params) {
    const db::Parameter* calDate = find(params, CalDate);
    const QDate date = calDate && calDate->value.typeId() == QMetaType::QDate
                           ? calDate->value.toDate()
                           : parseHostDate(inText(params, CalDate));
    bool intervalOk = false;
    const int interval = inText(params, Interval).trimmed().toInt(&intervalOk);

    DueDate due = calcDueDate(date, inText(params, IntType), interval);
    const bool needsInterval =
        due.status == DueDateStatus::Ok && !hasNoDueDate(inText(params, IntType));
    if (needsInterval && !intervalOk)
        due = {DueDateStatus::BadInterval, {}};

    const bool hasDate = due.status == DueDateStatus::Ok && due.date.isValid();
    setOut(params, DueDateOut,
           hasDate ? due.date.toString(QStringLiteral("yyyy-MM-dd")) : QString(QLatin1String("")));
    setOut(params, DueTimeOut,
           hasDate ? inText(params, CalTime).trimmed().left(8) : QString(QLatin1String("")));
    setOut(params, Rtn, int(due.status));
}

} // namespace

void registerProcedures() {
    db::registerProcedure(QString::fromLatin1(kDueDateProcedure), calcDueDateProcedure);
}

} // namespace hoststub
