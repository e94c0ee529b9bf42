#pragma once

#include "OdbcHandles.h"
#include "platform/db/Field.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace db::odbc {

// The declared types of table columns, as the server's catalogue names them.
// A result column's ODBC type merges what the grids tell apart: a server
// without a one-byte integer, a money or a bit type of its own declares them
// as domains ("tinyint", "currency", "qv_bit") that results report by their
// base type.
class ColumnCatalog {
public:
    // The declared type name of owner.table.column; empty when unknown.
    QString declaredType(SQLHDBC dbc, const QString& owner, const QString& table,
                         const QString& column);
    // Whether the column is part of owner.table's primary key: a row set
    // writes its changes back by it.
    bool isKey(SQLHDBC dbc, const QString& owner, const QString& table, const QString& column);
    // Tables may have changed: read them again when next asked.
    void forget() { mTables.clear(); }

private:
    struct Table {
        QHash<QString, QString> types; // column -> declared type
        QSet<QString> keys;            // primary key columns
    };
    const Table& table(SQLHDBC dbc, const QString& owner, const QString& name);

    QHash<QString, Table> mTables; // "owner.table", lower case
};

// The field type a declared type name gives where the result's own type
// cannot tell (TinyInt, Currency); Empty otherwise.
FieldType refinedFieldType(const QString& declaredType);

} // namespace db::odbc
