#pragma once

namespace hoststub {

// The host's stored procedure that computes a calibration's due date.
inline constexpr const char* kDueDateProcedure = "qv.qv_calc_due_date";

// Registers the stand-in host's stored procedures with the embedded engine.
// Safe to call more than once.
void registerProcedures();

} // namespace hoststub
