/*
 * Turns a query's result into text that can be compared across engines. shown gives each value one
 * form per kind. rowsOf returns the lower-cased column names joined by '|', then each row's shown
 * values joined the same way, with the rows sorted so that tie order cannot make equal results
 * differ.
 */
#include "SameRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace samerows {

QString shown(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        // Every integer and floating width goes through double with 12 significant digits, so an
        // Int 10 and a Double 10.0 both show as "10".
        return QString::number(v.toDouble(), 'g', 12);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

QStringList rowsOf(db::Connection& c, const QString& sql) {
    db::Recordset rs = c.openRecordset(sql);
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.field(i).name.toLower();
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << shown(rs.value(i));
        rows << values.join(QLatin1Char('|'));
    }
    std::sort(rows.begin(), rows.end());
    return QStringList{names.join(QLatin1Char('|'))} + rows;
}

} // namespace samerows
