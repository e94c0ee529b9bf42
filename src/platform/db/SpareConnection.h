#pragma once

#include "Connection.h"

#include <memory>

namespace db {

// Connections for reads off the window's thread, beside the program's own
// login. One is kept open between reads: opening a connection, and the
// engine's first look at the database through it, cost a short report as much
// as reading its rows.

// The kept connection when it is of the same login and not in use, else a new
// one opened beside login.
std::unique_ptr<Connection> takeConnectionBeside(const ConnectionInfo& login);

// Keeps conn for the next read of its login; closes it when another is kept
// already. Give back only a connection whose read ended cleanly.
void keepConnectionBeside(std::unique_ptr<Connection> conn);

// Closes the kept connection: the user logs out, the main window closes (one
// still kept when the program ends is closed with it).
void closeKeptConnections();

} // namespace db
