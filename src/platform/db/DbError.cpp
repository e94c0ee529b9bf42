/*
 * Builds the data layer's exception, whose what() text is the error number in hex, a colon and the
 * description.
 */
#include "DbError.h"

namespace db {

DbError::DbError(qint32 number, QString description, QString source)
    : mNumber(number), mDescription(std::move(description)), mSource(std::move(source)) {
    mWhat = (hexNumber(mNumber) + QStringLiteral(": ") + mDescription).toUtf8();
}

// Negative numbers print as their unsigned 32-bit pattern, padded to eight digits: 3021 gives
// 0x00000BCD, with upper-case digits and a lower-case x.
QString hexNumber(qint32 number) {
    return QStringLiteral("0x%1")
        .arg(quint32(number), 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

} // namespace db
