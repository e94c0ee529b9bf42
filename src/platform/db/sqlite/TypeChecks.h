#pragma once

#include <QString>

struct sqlite3;

// The engine stores any value in any column; a server engine refuses a value
// its column cannot hold. These checks make the stand-in refuse the same:
// text that is not a number in a number, money or bit column, text that is not
// a date in a date or timestamp column, and text longer than a char(n) or
// varchar(n) column. A refusal is a statement error naming column and value.
namespace db::sqlite {

// Adds the checks to a table, from its declared column types; a table that has
// them already keeps them. Throws DbError.
void installTypeChecks(sqlite3* db, const QString& table);

// Registers the function the checks call; every connection that writes to a
// checked table needs it (registerFunctions does it).
void registerTypeCheckFunction(sqlite3* db);

} // namespace db::sqlite
