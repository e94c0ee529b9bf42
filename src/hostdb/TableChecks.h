#pragma once

#include <QString>

// Table and row checks on gConn. Each reports its own failure through the
// error dialog and then gives its neutral result, so the calling screen goes on.
namespace General {

// All non-null values of one column, in row order, joined by separator:
// "Select [distinct] "column" from table [where condition]". The statement is
// also left in gDialogReturn; debug shows it in a message box first. Empty
// when there are no values or on failure ("Sendaway.General.Get_Columns").
QString Get_Columns(const QString& table, const QString& column, const QString& condition,
                    const QString& separator, bool debug = false, bool distinct = false);

// Whether the catalog knows a table of that name (any owner, any case). A
// blank name is false. Failures are reported as "General.Get_Column" (the
// location the host program's users know for it) and give false.
bool TableExists(const QString& tableName);

// Whether "Select * from table WHERE condition" returns a row. Without a
// condition table is a bare name of one of the program's own tables and is
// qualified with "qv.". Failures: "General.TableHasRecords", false.
bool TableHasRecords(const QString& table, const QString& condition = {});

// Rows of the table "qv." + tableName (trimmed), which must have a column
// "name". Failures: "Sendaway.General.TableRowCount", 0.
qint32 TableRowCount(const QString& tableName);

} // namespace General
