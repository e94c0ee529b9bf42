/*
 * Implements the host runtime's conversion rules on top of Qt. Val scans a numeric prefix by hand.
 * CLng, CBool and CStr reject null values and texts that are not numbers by throwing AppError.
 * They share the private null test and the whole-text number parse.
 */
#include "VbConvert.h"

#include "AppError.h"

#include <cmath>
#include <limits>

namespace vb {
namespace {

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The whole text as a number, blanks around it allowed.
bool toNumber(const QString& text, double* out) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (ok)
        *out = d;
    return ok;
}

} // namespace

double Val(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    // Only the sign, ASCII digits and the first point are collected, and the scan stops at
    // anything else. So "1.2.3" reads as 1.2, and a lone "-" fails to parse and gives 0.
    QString number;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number += text.at(i++);
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            number += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            number += c;
        } else
            break;
    }
    bool ok = false;
    const double d = number.toDouble(&ok);
    return ok ? d : 0.0;
}

qint32 CLng(const QVariant& value) {
    if (isNull(value))
        throw AppError::invalidUseOfNull();
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        if (!toNumber(value.toString(), &d))
            throw AppError::typeMismatch();
    } else {
        bool ok = false;
        d = value.toDouble(&ok);
        if (!ok)
            throw AppError::typeMismatch();
    }
    const double rounded = std::nearbyint(d); // default rounding: halves to even
    // A value such as 3e9 lies outside qint32 and raises error 6 instead of wrapping.
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        throw AppError(6, QStringLiteral("Overflow"));
    return qint32(rounded);
}

bool CBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double d = 0;
    if (!toNumber(t, &d))
        throw AppError::typeMismatch();
    // Any non-zero number is true: "0.0" is false, while "-1" and "0.5" are true.
    return d != 0;
}

QString CStr(const QVariant& value) {
    if (isNull(value))
        throw AppError::invalidUseOfNull();
    return value.toString();
}

} // namespace vb
