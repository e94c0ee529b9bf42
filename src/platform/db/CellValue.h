#pragma once

#include "Field.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <cmath>
#include <limits>

// How filter, find and sort read one stored value: by the kind of value it
// holds, without copying it. Shared by Criteria and the sort.
namespace db::cell {

enum class Class { Text, Boolean, Number, Moment, Other };

inline bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

inline Class classOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return Class::Text;
    case QMetaType::Bool:
        return Class::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return Class::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return Class::Moment;
    default:
        return Class::Other;
    }
}

// Only for values of Class::Number and Class::Boolean; reads the stored value
// directly, which is many times cheaper than QVariant's conversion.
inline double number(const QVariant& v) {
    const void* p = v.constData();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return *static_cast<const bool*>(p) ? 1 : 0;
    case QMetaType::Int:
        return *static_cast<const int*>(p);
    case QMetaType::UInt:
        return *static_cast<const uint*>(p);
    case QMetaType::LongLong:
        return double(*static_cast<const qlonglong*>(p));
    case QMetaType::ULongLong:
        return double(*static_cast<const qulonglong*>(p));
    case QMetaType::Double:
        return *static_cast<const double*>(p);
    case QMetaType::Float:
        return *static_cast<const float*>(p);
    case QMetaType::Short:
        return *static_cast<const short*>(p);
    case QMetaType::UShort:
        return *static_cast<const ushort*>(p);
    default:
        return v.toDouble();
    }
}

// Only for values of Class::Text.
inline const QString& text(const QVariant& v) {
    return *static_cast<const QString*>(v.constData());
}

inline double momentOf(const QDate& d, const QTime& t) {
    return double(d.toJulianDay()) * 86400000.0 + (t.isValid() ? t.msecsSinceStartOfDay() : 0);
}

// One number that orders dates and timestamps together (a date counts as its
// midnight); a time of day alone is its milliseconds. Only for Class::Moment.
inline double momentKey(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return momentOf(*static_cast<const QDate*>(v.constData()), QTime());
    case QMetaType::QDateTime: {
        const auto& dt = *static_cast<const QDateTime*>(v.constData());
        return momentOf(dt.date(), dt.time());
    }
    default:
        return static_cast<const QTime*>(v.constData())->msecsSinceStartOfDay();
    }
}

// The moment a date text names: "yyyy-mm-dd" (any separator) or the US form
// "m/d/yyyy", either with an optional time. NaN when the text is no date.
inline double momentOfText(const QString& text) {
    const QDateTime iso = parseDateTimeText(text);
    if (iso.isValid())
        return momentOf(iso.date(), iso.time());
    static const QRegularExpression us(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})"
                       "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    const auto m = us.match(text);
    if (!m.hasMatch())
        return std::numeric_limits<double>::quiet_NaN();
    const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    int hour = m.captured(4).toInt();
    const QString half = m.captured(7).toUpper();
    if (half == QLatin1String("PM") && hour < 12)
        hour += 12;
    else if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    const QTime t(hour, m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    return momentOf(d, t);
}

// The text a value is matched as when it is not text already (LIKE on a
// number or date column): dates in ISO form, numbers in their shortest form.
inline QString displayText(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(v.constData())
            ->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

} // namespace db::cell
