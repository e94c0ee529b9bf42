/*
 * Maps an engine's declared column type to a FieldType, and turns stored values into the typed
 * values that type promises. fieldTypeFromDeclared first normalises the text and takes the first
 * number in parentheses as the size. It then tests exact names before substring tests, so the
 * order of the tests decides names that several tests would match. typedValue converts by field
 * type and reads dates held as text through parseDateText and parseDateTimeText. When such text is
 * no date, typedValue keeps the stored value as it is.
 */
#include "Field.h"

#include <QRegularExpression>

namespace db {

FieldType fieldTypeFromDeclared(const QString& declared, int* definedSize) {
    // Lower-casing and collapsing runs of white space let "Long  Varchar" and "long varchar"
    // compare equal to the literal names below.
    QString t = declared.simplified().toLower();
    int size = 0;
    const int paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        const int close = t.indexOf(QLatin1Char(')'), paren);
        // Only the first number inside the parentheses counts: "varchar(64)" gives 64 and
        // "numeric(10,2)" gives 10. The text from the parenthesis on is then dropped, so
        // "varchar(20) collate x" becomes "varchar".
        size =
            t.mid(paren + 1, close - paren - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt();
        t = t.left(paren).trimmed();
    }
    // Collation and other trailing words do not change the type.
    t.remove(QRegularExpression(QStringLiteral("\\s+collate\\s+\\w+.*$")));
    // The size is stored before any type test, so it is 0 whenever the text has no parentheses.
    if (definedSize)
        *definedSize = size;
    // A blank declaration, or one that held only a collation, has no type.
    if (t.isEmpty())
        return FieldType::Empty;
    if (t == QLatin1String("bit") || t == QLatin1String("boolean"))
        return FieldType::Boolean;
    if (t == QLatin1String("tinyint"))
        return FieldType::TinyInt;
    if (t == QLatin1String("smallint"))
        return FieldType::SmallInt;
    if (t == QLatin1String("int") || t == QLatin1String("integer") ||
        t == QLatin1String("unsigned int"))
        return FieldType::Integer;
    if (t == QLatin1String("bigint"))
        return FieldType::BigInt;
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real") ||
        t == QLatin1String("double precision"))
        return FieldType::Double;
    if (t == QLatin1String("money") || t == QLatin1String("smallmoney"))
        return FieldType::Currency;
    if (t == QLatin1String("numeric") || t == QLatin1String("decimal"))
        return FieldType::Numeric;
    if (t == QLatin1String("date"))
        return FieldType::Date;
    if (t == QLatin1String("time"))
        return FieldType::Time;
    if (t == QLatin1String("timestamp") || t == QLatin1String("datetime"))
        return FieldType::DateTime;
    // This must come before the char tests, because "long varchar" also contains "char".
    if (t.contains(QLatin1String("long")) || t == QLatin1String("text") ||
        t == QLatin1String("clob"))
        return FieldType::LongVarChar;
    if (t == QLatin1String("char") || t == QLatin1String("character"))
        return FieldType::Char;
    // Any other name holding "char" ("nvarchar", "character varying") is variable-length text.
    if (t.contains(QLatin1String("char")))
        return FieldType::VarChar;
    if (t.contains(QLatin1String("binary")) || t == QLatin1String("blob"))
        return FieldType::Binary;
    // A name with "int" in it that matched no exact integer name above still counts as Integer.
    if (t.contains(QLatin1String("int")))
        return FieldType::Integer;
    // An unknown name is read as text of unknown size.
    return FieldType::VarChar;
}

bool isTextType(FieldType t) {
    return t == FieldType::Char || t == FieldType::VarChar || t == FieldType::LongVarChar;
}

bool isNumericType(FieldType t) {
    switch (t) {
    case FieldType::Boolean:
    case FieldType::TinyInt:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::Numeric:
        return true;
    default:
        return false;
    }
}

bool isDateType(FieldType t) {
    return t == FieldType::Date || t == FieldType::DateTime || t == FieldType::Time;
}

// Calendar checks come from QDate: digits that match the pattern but name no real day give an
// invalid date.
QDate parseDateText(const QString& text) {
    // yyyy sep m sep d, one non-digit separator, optionally followed by a time.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})[^\\d](\\d{1,2})[^\\d](\\d{1,2})(?:[ T].*)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDateTime parseDateTimeText(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})[^\\d](\\d{1,2})[^\\d](\\d{1,2})"
                       "(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6}))?)?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return QDateTime();
    // A fraction of up to six digits becomes milliseconds: ".5" pads to "500" for 500 ms, and
    // ".123456" cuts to "123" for 123 ms.
    int ms = 0;
    if (m.capturedLength(7) > 0)
        ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // When the text has no time part, the empty captures read as 0, giving midnight.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // An impossible time such as hour 25 still keeps the date, at midnight.
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

QVariant typedValue(FieldType type, const QVariant& stored) {
    // A null stays null whatever the type, so no conversion below ever sees one.
    if (stored.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Boolean:
        return QVariant(stored.toLongLong() != 0);
    case FieldType::TinyInt:
    case FieldType::SmallInt:
    case FieldType::Integer:
        return QVariant(stored.toInt());
    case FieldType::BigInt:
        return QVariant(stored.toLongLong());
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::Numeric:
        return QVariant(stored.toDouble());
    case FieldType::Date: {
        // A value already of the promised type passes through untouched.
        if (stored.metaType().id() == QMetaType::QDate)
            return stored;
        const QDate d = parseDateText(stored.toString());
        // When the text is no date, the stored value comes back unchanged rather than as null.
        return d.isValid() ? QVariant(d) : stored;
    }
    case FieldType::DateTime: {
        if (stored.metaType().id() == QMetaType::QDateTime)
            return stored;
        const QDateTime dt = parseDateTimeText(stored.toString());
        return dt.isValid() ? QVariant(dt) : stored;
    }
    case FieldType::Char:
    case FieldType::VarChar:
    case FieldType::LongVarChar:
        // Non-text values such as numbers become their string form.
        return stored.metaType().id() == QMetaType::QString ? stored : QVariant(stored.toString());
    default:
        // Time, Binary and Empty pass the stored value through unchanged.
        return stored;
    }
}

} // namespace db
