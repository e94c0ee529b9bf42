#pragma once

#include "ColumnCatalog.h"
#include "OdbcHandles.h"
#include "platform/db/Driver.h"
#include "platform/db/Field.h"
#include "platform/db/ResultData.h"

namespace db::odbc {

// The field type a result column of this ODBC type and server type name has.
// Server type names tell apart what ODBC types merge (money among the numbers).
FieldType fieldTypeForColumn(SQLSMALLINT sqlType, const QString& typeName, SQLULEN size);

// Reads every row of the statement's current result, each value typed as its
// field promises; the catalogue tells the types a result column cannot.
ResultPtr readResult(const Handle& stmt, SQLHDBC dbc, ColumnCatalog& catalog);

// As readResult, handing the rows to sink in steps of the given sizes (the last
// step may be empty) until it returns false or the rows end.
void readResultInSteps(const Handle& stmt, SQLHDBC dbc, ColumnCatalog& catalog, StepSizes sizes,
                       const RowSink& sink);

} // namespace db::odbc
