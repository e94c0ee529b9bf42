#pragma once

// The built-in list of sample vendors and its load into the vendor table.
namespace SampleVendors {

// Loads the sample vendor list into ODQ_Vendors on the shared connection,
// telling the user how many were added.
void Insert_Sample_Vendors();

} // namespace SampleVendors
