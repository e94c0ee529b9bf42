#pragma once

#include <QString>
#include <QVector>

namespace db::odbc {

// One statement of a batch as the server runs it.
struct BatchStatement {
    QString sql;
    int parameterCount = 0;   // "?" markers outside quotes and comments
    bool changesRows = false; // an insert, update or delete
};

// Splits server SQL at the ";" that end statements, leaving alone those inside
// quoted text, quoted names, comments and dollar-quoted bodies. Blank
// statements are dropped.
QVector<BatchStatement> splitBatch(const QString& sql);

} // namespace db::odbc
