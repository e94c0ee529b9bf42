#pragma once

#include "DbError.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

class Connection;

// What a column of a row held when a screen read it.
struct Original {
    QString column;
    QVariant value; // null for a null
};

// An update or delete of rows a screen read, made safe against another
// workstation's write: it finds its row only while the columns it changes
// still hold what the screen read.
struct GuardedStatement {
    QString sql;
    QVariantList params;
};

// The statement (one update or delete, as the screen builds it) with a
// condition for every original added to its where clause: "column = ?", or
// "column IS NULL" for a null. Throws DbError (err::StatementRejected) for a
// text that is not one update or delete.
GuardedStatement guardedStatement(const QString& sql, const QList<Original>& originals);

// Runs the guarded statement on conn and returns the rows it changed. When it
// changes none, the row was changed or deleted elsewhere since it was read:
// throws DbError (err::RowNotLocated), having changed nothing.
long executeGuarded(Connection& conn, const QString& sql, const QList<Original>& originals);

// Whether an error is such a refusal.
bool isChangedElsewhere(const DbError& error);

} // namespace db
