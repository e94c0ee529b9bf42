#pragma once

#include <QString>

struct sqlite3;

namespace db::sqlite {

// The embedded engine's own account list: who may connect and with which
// password. Passwords are kept only as salted PBKDF2 hashes. Account names
// compare without regard to case, as the host engine's user ids do.
inline constexpr const char* kAccountTable = "sys_engine_users";
inline constexpr const char* kSystemManager = "QV";

void createAccountTable(sqlite3* db);
void addAccount(sqlite3* db, const QString& user, const QString& password);

// Locked: another connection held the file longer than the busy timeout, so
// the account list could not be read; nothing is known about the password.
enum class AuthResult { Accepted, NoAccounts, Rejected, Locked };
// canonicalName receives the account's name as stored.
AuthResult authenticate(sqlite3* db, const QString& user, const QString& password,
                        QString* canonicalName);

bool isSystemManager(const QString& user);

} // namespace db::sqlite
