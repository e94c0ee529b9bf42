/*
 * Turns passwords, or PBKDF2 keys already derived from them, into SCRAM-SHA-256 verifier text, and
 * runs the role statements that give host users login roles. A fresh password gets a 16-byte
 * random salt and a 32-byte key over 4096 iterations, then takes the same assembly path as a known
 * key. Every statement names its role through role(), so all of them agree on one trimmed,
 * lower-case name.
 */
#include "PostgresRoles.h"

#include "PostgresText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace hoststub::pg {
namespace {

// Used only for fresh verifiers; the count is written into the verifier text itself.
constexpr int kIterations = 4096;
constexpr int kKeyLength = 32;

QByteArray hmac(const QByteArray& key, const char* message) {
    return QMessageAuthenticationCode::hash(QByteArray(message), key, QCryptographicHash::Sha256);
}

} // namespace

QString scramVerifier(const QByteArray& salt, int iterations, const QByteArray& saltedPassword) {
    // The stored key is the SHA-256 of the client-key HMAC, while the server key is its HMAC kept
    // as is; the result reads SCRAM-SHA-256$iterations:salt$storedKey:serverKey, each part in
    // base64.
    const QByteArray storedKey =
        QCryptographicHash::hash(hmac(saltedPassword, "Client Key"), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(saltedPassword, "Server Key");
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

QString scramVerifier(const QString& password) {
    // A new system-random salt on each call, so two verifiers of the same password differ.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, kIterations, kKeyLength);
    return scramVerifier(salt, kIterations, key);
}

void ensureLoginRole(db::Connection& admin, const QString& uid) {
    // The DO block swallows duplicate_object, which leaves an existing role and its password
    // untouched.
    admin.execute(QStringLiteral("DO $roles$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN "
                                 "duplicate_object THEN NULL; END $roles$")
                      .arg(role(uid)));
}

void setLoginRole(db::Connection& admin, const QString& uid, const QString& verifier) {
    // Making the role first gives ALTER ROLE a target whether or not one existed.
    ensureLoginRole(admin, uid);
    admin.execute(
        QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2").arg(role(uid), literal(verifier)));
}

bool roleExists(db::Connection& admin, const QString& uid) {
    // Trimmed and lower-cased to match the names that role() produces.
    return !admin
                .openRecordset(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = %1")
                                   .arg(literal(uid.trimmed().toLower())))
                .eof();
}

} // namespace hoststub::pg
