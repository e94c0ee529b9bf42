#pragma once

#include <QString>

// The built-in list of sample vendors and its load into the vendor table.
namespace SampleVendors {

// Loads the sample vendor list into ODQ_Vendors on the shared connection,
// telling the user how many were added. A row the database rejects (a
// vendor already there) asks whether to end the load; a row that fails for
// another reason is tried once more, and ends the load, naming the row, when
// it fails again. Failures: "frm_Main.Insert_Sample_Vendors".
void Insert_Sample_Vendors();

// The Tools entry "Tmp - Load Vendors": offers to delete the current vendors
// first, then loads the list. Deleting is refused while work orders refer to
// the vendors; the user is told and nothing is loaded. Failures:
// "frm_Main.mnuLoadVendors_Click".
void mnuLoadVendors_Click();

// Whether the sample list is offered in a locale (US English, Mexican
// Spanish and Canadian English).
bool offersSampleVendors(int lcid);

// After the vendor table has been created: in those locales asks whether to
// load the sample list, and loads it on Yes.
void OfferSampleVendors();

} // namespace SampleVendors
