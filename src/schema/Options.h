#pragma once

// Loading the program's settings and the host's field customisation into the
// application state after the first log-in.
namespace General {

// Copies the one row of qv.ODQ_Options into the gOpt_ mirror of the
// application state. Location columns that are null read as empty, a null
// company column leaves its mirror field as it was, and a null anywhere else
// (which the column defaults prevent) is an error. Failures are reported as
// "General.Get_Options" after the normal pointer is back; mirror fields read
// before the failure keep their new values.
void Get_Options();

// Loads grs_Customiz with the host's field customisation of desktop 'default',
// detached from the connection. False after a reported failure
// ("General.Open_Me2Customiz_And_DbConfig").
bool Open_Me2Customiz_And_DbConfig();

} // namespace General
