/*
 * Builds the SQL texts for the shared General lookups by plain concatenation. Only the values
 * passed through SQLSafe or SQLQuoted are quote-doubled; table, column, owner and condition text
 * go in exactly as given.
 */
#include "GeneralSql.h"

#include "SqlText.h"

namespace GeneralSql {

QString Get_Column(const QString& table, const QString& column, const QString& condition) {
    QString sql = QStringLiteral("Select ") + column + QStringLiteral(" from ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    return sql;
}

QString Get_Columns(const QString& table, const QString& column, const QString& condition,
                    bool distinct) {
    QString sql = distinct ? QStringLiteral("Select distinct ") : QStringLiteral("Select ");
    // The double quotes make the engine read the column name as an identifier, as standard SQL
    // does. With distinct set, repeated values come back once.
    sql += QLatin1Char('"') + column + QLatin1Char('"') + QStringLiteral(" from ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    return sql;
}

// Reads the catalog's column rows for the table name. Callers take any returned row as proof that
// the table exists.
QString TableExists(const QString& tableName) {
    return QStringLiteral("Select * from sys.syscolumns where tname = '") +
           General::SQLSafe(tableName) + QLatin1Char('\'');
}

QString TableHasRecords(const QString& table, const QString& condition) {
    if (!condition.isEmpty())
        return QStringLiteral("Select * from ") + table + QStringLiteral(" WHERE ") + condition;
    return QStringLiteral("Select * from qv.") + table;
}

// Selects one column per row. The caller counts the rows of the result and never reads the names.
QString TableRowCount(const QString& table) {
    return QStringLiteral("Select name from qv.") + table.trimmed();
}

QString Get_NonWorkDays() {
    return QStringLiteral("Select * from  qv.nonworkdays");
}

QString Open_grs_CalFields() {
    return QStringLiteral("select * from qv.ME2_Customiz where fform = 8 and desktop = 'default'");
}

QString ValidAsset(const QString& assetNumber) {
    return QStringLiteral("Select I4201, I4240 from qv.assetlist where I4201 = '") +
           General::SQLSafe(assetNumber) + QStringLiteral("' ");
}

// Only the phrase and the tag are quoted; segregate is the owner and statusField the column, both
// inserted as written. ("qv", "Status", "Out", "T1") gives Update qv.inventory set Status = 'Out'
// where mtag = 'T1';
QString InventoryStatusUpdate(const QString& segregate, const QString& statusField,
                              const QString& phrase, const QString& mTag) {
    return QStringLiteral("Update ") + segregate + QStringLiteral(".inventory set ") + statusField +
           QStringLiteral(" = ") + General::SQLQuoted(phrase) + QStringLiteral(" where mtag = ") +
           General::SQLQuoted(mTag) + QLatin1Char(';');
}

} // namespace GeneralSql
