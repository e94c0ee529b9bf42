#pragma once

#include <QString>
#include <QStringList>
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

// The text with every ":name" marker of a batch variable turned into "?";
// markers receives, for each "?" in order, the variable's name (empty for a
// marker that takes the caller's next value).
QString positionalMarkers(const QString& sql, QStringList* markers);

} // namespace db::odbc
