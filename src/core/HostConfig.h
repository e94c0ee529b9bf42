#pragma once

#include <QString>

// The host's configuration file, trelmo.ini in the Windows directory. The
// program only reads it.
namespace General {

inline constexpr const char* kTrelmoIni = "trelmo.ini";

// The value of a key; empty when the file, section or key is missing. Errors
// are reported with the location "General.GetFromINI".
QString GetFromINI(const QString& section, const QString& key);

// Reads gReportDir, gShowCustomerMenu and gQuickSort (0..4) into the
// application state. A "Show Customer Menu" that is neither true, false nor a
// number is reported ("General.GetTrelmoDirectory") and leaves that value and
// the ones after it as they were.
void GetTrelmoDirectory();

// The title set (1..5) of the host's language settings.
int GetTitleSet();

} // namespace General
