#pragma once

#include <QString>

struct sqlite3;

namespace db::sqlite {

// Registers the host functions the dialect translator emits (qv_today, qv_now,
// qv_year, qv_datepart, qv_datediff, qv_current_user, ...). They read today and
// now from the program's clock. Also makes NOCASE and LIKE case-blind by
// Unicode case folding and registers the column checks' function. userName
// must outlive the connection.
void registerFunctions(sqlite3* db, const QString* userName);

} // namespace db::sqlite
