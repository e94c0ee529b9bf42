#pragma once

#include <QStringList>

namespace admin {

// Runs one command line of sendaway-admin (without the program's name);
// returns the exit status: 0 done, 1 failed, 2 a wrong command line.
int runCommand(const QStringList& args);

} // namespace admin
