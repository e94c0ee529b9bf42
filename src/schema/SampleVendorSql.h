#pragma once

#include <QString>
#include <QStringList>

// The insert that loads one row of the built-in sample vendor list.
namespace SampleVendorSql {

// The 51 columns of ODQ_Vendors a sample row gives values for, in row order
// (every column but the four audit columns).
const QStringList& sampleVendorColumns();

// One sample row (values already written as SQL literals, separated by commas;
// a row may stop early) as the insert Insert_Sample_Vendors runs: the approval
// flag forced to '0' ('1' for the service centres whose name holds "Orvik" or
// "Norvane"), the turnaround forced to '10', and only non-empty positions
// named: "Insert into qv.ODQ_Vendors (COLS)" CRLF " Values (VALUES)".
QString Insert_Sample_Vendor(const QString& row);

} // namespace SampleVendorSql
