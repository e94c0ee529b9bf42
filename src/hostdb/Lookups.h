#pragma once

#include <QString>

namespace General {

// The first column of the first row of "Select column from table [where
// condition]" on gConn as text; empty when there is no row or the value is
// null. A debug flag other than 0 shows the SQL first; -1 also shows the SQL
// with the result afterwards. Errors are reported with the location
// "General.Get_Column" and give an empty text.
QString Get_Column(const QString& table, const QString& column, const QString& condition = {},
                   int debugFlag = 0);

} // namespace General
