#pragma once

#include <QString>

// The query texts of the shared General lookups, exactly as they are sent. The
// routines that open them (and report their errors) live beside these; the
// texts are kept apart so that they can be checked on their own.
namespace GeneralSql {

// Get_Column: "Select COLUMN from TABLE[ where CONDITION]"; the caller quotes
// the condition's values.
QString Get_Column(const QString& table, const QString& column, const QString& condition = {});

// Get_Columns: "Select [distinct ]"COLUMN" from TABLE[ where CONDITION]", the
// column name in double quotes.
QString Get_Columns(const QString& table, const QString& column, const QString& condition,
                    bool distinct);

// TableExists: the host catalog's columns of the named table.
QString TableExists(const QString& tableName);

// TableHasRecords: "Select * from TABLE WHERE CONDITION" (the caller names the
// owner) or, without a condition, "Select * from qv.TABLE".
QString TableHasRecords(const QString& table, const QString& condition = {});

// TableRowCount: "Select name from qv.TABLE" (the name trimmed).
QString TableRowCount(const QString& table);

// Get_NonWorkDays: every row of qv.nonworkdays (two blanks after "from").
QString Get_NonWorkDays();

// Open_grs_CalFields: the calibration field definitions of desktop 'default'.
QString Open_grs_CalFields();

// ValidAsset: asset number and segregate of the asset in the host's list of
// all assets; the asset number is quoted here.
QString ValidAsset(const QString& assetNumber);

// The status an item's inventory row gets when it goes out or comes back:
// "Update SEG.inventory set FIELD = 'PHRASE' where mtag = 'MTAG';".
QString InventoryStatusUpdate(const QString& segregate, const QString& statusField,
                              const QString& phrase, const QString& mTag);

} // namespace GeneralSql
