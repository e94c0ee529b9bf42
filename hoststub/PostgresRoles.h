#pragma once

#include <QByteArray>
#include <QString>

namespace db {
class Connection;
}

// The host's users as login roles of a PostgreSQL server. Passwords reach the
// server only as SCRAM-SHA-256 verifiers made here, so no statement, log or
// catalogue of the server ever holds one in clear.
namespace hoststub::pg {

// A verifier of password under a fresh random salt.
QString scramVerifier(const QString& password);
// The verifier of the password whose PBKDF2-HMAC-SHA256 key (saltedPassword,
// 32 bytes) under salt and iterations is known: the embedded engine keeps
// exactly that, so its users keep their passwords on the server.
QString scramVerifier(const QByteArray& salt, int iterations, const QByteArray& saltedPassword);

// Makes the login role of uid when the server has none (an existing one,
// of another host on the server, keeps its password). Throws db::DbError.
void ensureLoginRole(db::Connection& admin, const QString& uid);
// Makes the login role of uid, or gives an existing one the verifier. Throws db::DbError.
void setLoginRole(db::Connection& admin, const QString& uid, const QString& verifier);
// Whether a role of that user exists on the server.
bool roleExists(db::Connection& admin, const QString& uid);

} // namespace hoststub::pg
