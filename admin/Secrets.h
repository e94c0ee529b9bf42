#pragma once

#include <QString>

// Passwords and confirmations the administration tool asks for: from the
// terminal without echo, or for scripts from the environment or standard
// input. Never printed.
namespace admin {

inline constexpr const char* kNewPasswordVariable = "SENDAWAY_NEW_PASSWORD";

// A new password for uid: SENDAWAY_NEW_PASSWORD, the first line of standard
// input (fromStdin), or typed twice on the terminal. Empty with problem set
// when none could be had.
QString newPassword(const QString& uid, bool fromStdin, QString* problem);

// The connection text with the server user's password: the text's own, else
// PGPASSWORD, else asked on the terminal.
QString withServerPassword(const QString& conninfo);

// Whether the user confirmed question: yes given on the command line, or
// "yes" typed on the terminal.
bool confirmed(const QString& question, bool yes);

} // namespace admin
