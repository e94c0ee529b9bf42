#include "LoginSql.h"

#include "hostdb/SqlText.h"

namespace LoginSql {

QString UserRow(const QString& uid) {
    // The id may come from the command line or the dialog: quoted like any
    // typed text, so that a quote in it cannot change the statement.
    return QStringLiteral("Select * from qv.userlist where qvuser = '") + General::SQLSafe(uid) +
           QLatin1Char('\'');
}

} // namespace LoginSql
