/*
 * Answers column-type and primary-key questions from the server's ODBC catalogue and caches the
 * answers per table. table() reads a table's column list and key list together. It keeps them
 * under a lower-case "owner.table" key until forget() clears the cache. declaredType and isKey
 * look a column up in that entry by its lower-case name, and refinedFieldType maps a few declared
 * type names to field types.
 */
#include "ColumnCatalog.h"

namespace db::odbc {

namespace {

QString textColumn(const Handle& stmt, SQLUSMALLINT column) {
    // At most 255 characters are taken. bytes reports the full length even when the value was cut
    // to fit the 256-unit buffer.
    SQLWCHAR buffer[256] = {};
    SQLLEN bytes = 0;
    stmt.check(SQLGetData(stmt.get(), column, SQL_C_WCHAR, buffer, sizeof buffer, &bytes),
               QStringLiteral("Reading the catalogue"));
    if (bytes == SQL_NULL_DATA)
        return {};
    return fromWide(buffer, qMin<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), 255));
}

QHash<QString, QString> readColumns(SQLHDBC dbc, const QString& owner, const QString& table) {
    Handle stmt(SQL_HANDLE_STMT, dbc);
    QString o = owner;
    QString t = table;
    // An empty owner is passed as a null schema, which ODBC takes as any schema.
    stmt.check(SQLColumnsW(stmt.get(), nullptr, 0, o.isEmpty() ? nullptr : wide(o),
                           SQLSMALLINT(o.size()), wide(t), SQLSMALLINT(t.size()), nullptr, 0),
               QStringLiteral("Reading the catalogue"));
    QHash<QString, QString> columns;
    while (SQL_SUCCEEDED(SQLFetch(stmt.get())))
        columns.insert(textColumn(stmt, 4).toLower(), textColumn(stmt, 6));
    return columns;
}

QSet<QString> readKeys(SQLHDBC dbc, const QString& owner, const QString& table) {
    Handle stmt(SQL_HANDLE_STMT, dbc);
    QString o = owner;
    QString t = table;
    stmt.check(SQLPrimaryKeysW(stmt.get(), nullptr, 0, o.isEmpty() ? nullptr : wide(o),
                               SQLSMALLINT(o.size()), wide(t), SQLSMALLINT(t.size())),
               QStringLiteral("Reading the catalogue"));
    QSet<QString> keys;
    while (SQL_SUCCEEDED(SQLFetch(stmt.get())))
        keys.insert(textColumn(stmt, 4).toLower());
    return keys;
}

} // namespace

const ColumnCatalog::Table& ColumnCatalog::table(SQLHDBC dbc, const QString& owner,
                                                 const QString& name) {
    const QString key = owner.toLower() + QLatin1Char('.') + name.toLower();
    auto it = mTables.find(key);
    // Columns and keys are both read on the first ask for a table. A table with no catalogue rows
    // is cached with empty answers until forget().
    if (it == mTables.end())
        it = mTables.insert(key, {readColumns(dbc, owner, name), readKeys(dbc, owner, name)});
    return *it;
}

QString ColumnCatalog::declaredType(SQLHDBC dbc, const QString& owner, const QString& table,
                                    const QString& column) {
    // Empty names are answered at once, without a catalogue query.
    if (table.isEmpty() || column.isEmpty())
        return {};
    return this->table(dbc, owner, table).types.value(column.toLower());
}

bool ColumnCatalog::isKey(SQLHDBC dbc, const QString& owner, const QString& table,
                          const QString& column) {
    if (table.isEmpty() || column.isEmpty())
        return false;
    return this->table(dbc, owner, table).keys.contains(column.toLower());
}

FieldType refinedFieldType(const QString& declaredType) {
    const QString name = declaredType.toLower();
    // Names compare without regard to case. Any other name, the empty one included, gives Empty,
    // so the result's own type stands.
    if (name == QLatin1String("tinyint"))
        return FieldType::TinyInt;
    if (name == QLatin1String("qv_bit"))
        return FieldType::Boolean;
    if (name == QLatin1String("money") || name == QLatin1String("smallmoney") ||
        name == QLatin1String("currency"))
        return FieldType::Currency;
    return FieldType::Empty;
}

} // namespace db::odbc
