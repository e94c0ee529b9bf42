#pragma once

#include <QString>

// The SQL of the log-in, exactly as the program sends it.
namespace LoginSql {

// The logged-in user's row of the host's user list: "Select * from
// qv.userlist where qvuser = 'UID'", the user id quoted.
QString UserRow(const QString& uid);

} // namespace LoginSql
