#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

struct sqlite3;

namespace db::sqlite {

// The embedded engine's own account list: who may connect and with which
// password. Passwords are kept only as salted PBKDF2 hashes. Account names
// compare without regard to case, as the host engine's user ids do.
inline constexpr const char* kAccountTable = "sys_engine_users";
inline constexpr const char* kSystemManager = "QV";

void createAccountTable(sqlite3* db);
// Adds the account, or gives an existing one (any case) a new password.
void addAccount(sqlite3* db, const QString& user, const QString& password);
// Whether an account was there to remove.
bool removeAccount(sqlite3* db, const QString& user);

// An account as stored: hash is the hex PBKDF2-HMAC-SHA256 key (32 bytes) of
// the UTF-8 password under salt (the salt's text is the salt) and iterations.
struct StoredAccount {
    QString user;
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};
QVector<StoredAccount> storedAccounts(sqlite3* db);

// Locked: another connection held the file longer than the busy timeout, so
// the account list could not be read; nothing is known about the password.
enum class AuthResult { Accepted, NoAccounts, Rejected, Locked };
// canonicalName receives the account's name as stored.
AuthResult authenticate(sqlite3* db, const QString& user, const QString& password,
                        QString* canonicalName);

bool isSystemManager(const QString& user);

} // namespace db::sqlite
