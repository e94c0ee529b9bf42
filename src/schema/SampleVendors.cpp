#include "SampleVendors.h"

namespace SampleVendors {

// The list and its load arrive with the vendor screen's work.
void Insert_Sample_Vendors() {}

} // namespace SampleVendors
