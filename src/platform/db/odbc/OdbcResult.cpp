/*
 * Reads an executed ODBC statement's current result into ResultData. Columns are described first:
 * each type comes from the ODBC type and the server's type name, and is then refined, along with
 * the key flag, from the column catalogue by base owner, table and column. Rows are then fetched,
 * and each value is read with SQLGetData in the form its field type asks for. readResult fetches
 * every row at once, while readResultInSteps hands chunks to a sink; both share describeResult and
 * fetchRows.
 */
#include "OdbcResult.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace db::odbc {

namespace {

const QString kReading = QStringLiteral("Reading a result");

QString columnText(const Handle& stmt, SQLUSMALLINT column, SQLUSMALLINT attribute) {
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT bytes = 0;
    stmt.check(
        SQLColAttributeW(stmt.get(), column, attribute, buffer, sizeof buffer, &bytes, nullptr),
        kReading);
    // bytes is a byte count, so 20 bytes give 10 characters; the result is clipped to 255 to leave
    // room for the terminator of a cut-off value.
    return fromWide(buffer, qMin<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), 255));
}

Field describeColumn(const Handle& stmt, SQLUSMALLINT column) {
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    stmt.check(SQLDescribeColW(stmt.get(), column, name, SQLSMALLINT(std::size(name)), &nameLength,
                               &sqlType, &size, &digits, &nullable),
               kReading);
    Field field;
    field.name = fromWide(name, qMin<qsizetype>(nameLength, 255));
    field.type = fieldTypeForColumn(sqlType, columnText(stmt, column, SQL_DESC_TYPE_NAME), size);
    // Only a text column under 65536 gets a defined size: varchar(40) gives 40, while a text
    // column reported with a larger size gives 0.
    field.definedSize = isTextType(field.type) && size < 65536 ? int(size) : 0;
    // A driver answer of unknown counts as nullable.
    field.nullable = nullable != SQL_NO_NULLS;
    // These base names are what describeResult asks the catalogue about.
    field.baseTable = columnText(stmt, column, SQL_DESC_BASE_TABLE_NAME);
    field.baseColumn = columnText(stmt, column, SQL_DESC_BASE_COLUMN_NAME);
    field.baseOwner = columnText(stmt, column, SQL_DESC_SCHEMA_NAME);
    return field;
}

// Reads a variable-length value in pieces; returns false for null.
template <typename Unit>
bool readLong(const Handle& stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::vector<Unit>& out) {
    out.clear();
    Unit piece[2048];
    for (;;) {
        SQLLEN indicator = 0;
        // Each call returns the next part of the value. SQL_SUCCESS_WITH_INFO means more is left,
        // SQL_SUCCESS means this was the last part, and SQL_NO_DATA means nothing remains.
        const SQLRETURN rc = SQLGetData(stmt.get(), column, cType, piece, sizeof piece, &indicator);
        if (rc == SQL_NO_DATA)
            return true;
        stmt.check(rc, kReading);
        if (indicator == SQL_NULL_DATA)
            return false;
        // Text pieces end with a terminator that is not part of the value.
        const size_t room = std::size(piece) - (cType == SQL_C_BINARY ? 0 : 1);
        // indicator is the bytes left before this call, or SQL_NO_TOTAL; more than fits means the
        // piece is full. A 5000-character text comes as 2047, 2047, then 906 characters, the last
        // with SQL_SUCCESS.
        const size_t got = indicator == SQL_NO_TOTAL || size_t(indicator) / sizeof(Unit) > room
                               ? room
                               : size_t(indicator) / sizeof(Unit);
        out.insert(out.end(), piece, piece + got);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

template <typename T>
bool readFixed(const Handle& stmt, SQLUSMALLINT column, SQLSMALLINT cType, T& value) {
    SQLLEN indicator = 0;
    // The buffer length is the size of T; the indicator only tells null apart.
    stmt.check(SQLGetData(stmt.get(), column, cType, &value, sizeof value, &indicator), kReading);
    return indicator != SQL_NULL_DATA;
}

// A leading parenthesis marks a negative amount. "($1,234.50)" becomes "-($1,234.50)", and once
// stripped of all but digits, dots and minus signs it gives -1234.5.
double moneyValue(const QString& text) {
    // The server may show money with a currency sign and group separators.
    static const QRegularExpression notNumber(QStringLiteral("[^0-9.\\-]"));
    QString plain = text;
    if (plain.trimmed().startsWith(QLatin1Char('(')))
        plain.prepend(QLatin1Char('-'));
    return plain.remove(notNumber).toDouble();
}

QVariant readValue(const Handle& stmt, SQLUSMALLINT column, FieldType type,
                   std::vector<SQLWCHAR>& text, std::vector<char>& bytes) {
    switch (type) {
    case FieldType::Boolean: {
        unsigned char v = 0;
        return readFixed(stmt, column, SQL_C_BIT, v) ? QVariant(v != 0) : QVariant();
    }
    case FieldType::TinyInt:
    case FieldType::SmallInt:
    case FieldType::Integer: {
        // TinyInt and SmallInt are widened into a 32-bit read.
        SQLINTEGER v = 0;
        return readFixed(stmt, column, SQL_C_SLONG, v) ? QVariant(int(v)) : QVariant();
    }
    case FieldType::BigInt: {
        SQLBIGINT v = 0;
        return readFixed(stmt, column, SQL_C_SBIGINT, v) ? QVariant(qlonglong(v)) : QVariant();
    }
    case FieldType::Double: {
        double v = 0;
        return readFixed(stmt, column, SQL_C_DOUBLE, v) ? QVariant(v) : QVariant();
    }
    case FieldType::Currency:
    // Numeric values also come as text and go through moneyValue, so "12.30" gives the double
    // 12.3.
    case FieldType::Numeric:
        if (!readLong(stmt, column, SQL_C_WCHAR, text))
            return QVariant();
        return QVariant(moneyValue(fromWide(text.data(), qsizetype(text.size()))));
    case FieldType::Date: {
        SQL_DATE_STRUCT d{};
        return readFixed(stmt, column, SQL_C_TYPE_DATE, d) ? QVariant(QDate(d.year, d.month, d.day))
                                                           : QVariant();
    }
    case FieldType::DateTime: {
        SQL_TIMESTAMP_STRUCT t{};
        if (!readFixed(stmt, column, SQL_C_TYPE_TIMESTAMP, t))
            return QVariant();
        // fraction is in nanoseconds, so 123456789 gives 123 milliseconds.
        return QVariant(QDateTime(QDate(t.year, t.month, t.day),
                                  QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000))));
    }
    case FieldType::Time: {
        SQL_TIME_STRUCT t{};
        // Fractions of a second are not kept.
        return readFixed(stmt, column, SQL_C_TYPE_TIME, t)
                   ? QVariant(QTime(t.hour, t.minute, t.second))
                   : QVariant();
    }
    case FieldType::Binary:
        return readLong(stmt, column, SQL_C_BINARY, bytes)
                   ? QVariant(QByteArray(bytes.data(), qsizetype(bytes.size())))
                   : QVariant();
    // Char, VarChar, LongVarChar and any type not listed are read as wide text.
    default:
        return readLong(stmt, column, SQL_C_WCHAR, text)
                   ? QVariant(fromWide(text.data(), qsizetype(text.size())))
                   : QVariant();
    }
}

} // namespace

FieldType fieldTypeForColumn(SQLSMALLINT sqlType, const QString& typeName, SQLULEN size) {
    const QString name = typeName.toLower();
    // The type name is checked before the ODBC type, so money and bool columns get their types
    // whatever ODBC type the driver reports.
    if (name == QLatin1String("money"))
        return FieldType::Currency;
    // Some drivers hand booleans over as text unless told otherwise.
    if (name == QLatin1String("bool") || name == QLatin1String("boolean"))
        return FieldType::Boolean;
    switch (sqlType) {
    case SQL_BIT:
        return FieldType::Boolean;
    case SQL_TINYINT:
        return FieldType::TinyInt;
    case SQL_SMALLINT:
        return FieldType::SmallInt;
    case SQL_INTEGER:
        return FieldType::Integer;
    case SQL_BIGINT:
        return FieldType::BigInt;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return FieldType::Double;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return FieldType::Numeric;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return FieldType::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_CHAR:
    case SQL_WCHAR:
        return FieldType::Char;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return FieldType::LongVarChar;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return FieldType::Binary;
    default:
        // Text of a type the driver does not know (citext, for one) comes as
        // varchar; a size beyond any char(n) makes it long text.
        return size > 0 && size <= 8190 ? FieldType::VarChar : FieldType::LongVarChar;
    }
}

namespace {

// An empty result with the fields of the statement's current result.
ResultPtr describeResult(const Handle& stmt, SQLHDBC dbc, ColumnCatalog& catalog) {
    SQLSMALLINT columns = 0;
    stmt.check(SQLNumResultCols(stmt.get(), &columns), kReading);
    auto result = std::make_shared<ResultData>();
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
        result->fields.append(describeColumn(stmt, c));
    for (Field& field : result->fields) {
        const FieldType refined = refinedFieldType(
            catalog.declaredType(dbc, field.baseOwner, field.baseTable, field.baseColumn));
        // Empty means the catalogue had nothing to add, so the driver's type stays.
        if (refined != FieldType::Empty)
            field.type = refined;
        field.key = catalog.isKey(dbc, field.baseOwner, field.baseTable, field.baseColumn);
    }
    return result;
}

// Appends up to limit rows (all when limit < 0); false when the result has no
// more.
bool fetchRows(const Handle& stmt, ResultData& result, qint64 limit) {
    // The column count comes from fields, so result must already carry the statement's described
    // fields.
    const SQLUSMALLINT columns = SQLUSMALLINT(result.fields.size());
    std::vector<SQLWCHAR> text;
    std::vector<char> bytes;
    // A limit of 0 fetches nothing and reports more rows; readResultInSteps avoids this by asking
    // for at least 1.
    for (qint64 n = 0; limit < 0 || n < limit; ++n) {
        const SQLRETURN rc = SQLFetch(stmt.get());
        if (rc == SQL_NO_DATA)
            return false;
        stmt.check(rc, kReading);
        result.beginRow();
        for (SQLUSMALLINT c = 1; c <= columns; ++c)
            result.setValue(c - 1, readValue(stmt, c, result.fields[c - 1].type, text, bytes));
    }
    // Stopping at the limit reports more rows even when none are left. So 100 rows read in steps
    // of 100 give a full step and then an empty last one.
    return true;
}

} // namespace

ResultPtr readResult(const Handle& stmt, SQLHDBC dbc, ColumnCatalog& catalog) {
    ResultPtr result = describeResult(stmt, dbc, catalog);
    // The return value is ignored, since an unlimited fetch only stops at the end.
    fetchRows(stmt, *result, -1);
    return result;
}

void readResultInSteps(const Handle& stmt, SQLHDBC dbc, ColumnCatalog& catalog, StepSizes sizes,
                       const RowSink& sink) {
    // Fields are described and refined once, then copied into every step.
    const ResultPtr fields = describeResult(stmt, dbc, catalog);
    // With first 50 and later 500, 1200 rows come as 50, 500, 500 and 150, the last step ending
    // with no more rows.
    for (int limit = sizes.first;; limit = sizes.later) {
        auto step = std::make_shared<ResultData>();
        step->fields = fields->fields;
        const bool more = fetchRows(stmt, *step, std::max(limit, 1));
        // The sink sees each step, the last partial one included, before the loop stops; a false
        // answer leaves the remaining rows unfetched.
        if (!sink(step) || !more)
            return;
    }
}

} // namespace db::odbc
