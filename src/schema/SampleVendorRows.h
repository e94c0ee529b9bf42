#pragma once

#include <QStringList>

namespace SampleVendors {

// The built-in list of 90 sample vendors, one text per vendor: the values of
// SampleVendorSql::sampleVendorColumns() in that order, written as SQL literals
// and separated by commas (an empty position for a missing value; a row may
// stop early).
const QStringList& sampleVendorRows();

} // namespace SampleVendors
