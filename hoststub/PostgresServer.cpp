/*
 * Holds an administrative session with a PostgreSQL server named by a libpq text. The constructor
 * parses the text, draws unique data-source names from a process-wide counter, writes a private
 * odbc.ini holding an admin source and a host source, points ODBCINI at it, and only then opens
 * the admin connection. The admin source is marked Dialect=native, so its connections speak the
 * server's SQL, while asUser and asBuilder go through the host source. The destructor closes the
 * admin connection and puts ODBCINI back as it found it.
 */
#include "PostgresServer.h"

#include "Host.h"
#include "PostgresHost.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QAtomicInt>
#include <QSaveFile>

namespace hoststub {
namespace {

// The driver manager keeps what it read of a data source for the process:
// each session names its sources anew, so that none reaches an earlier
// session's database.
QAtomicInt gSessions;

// The password is inserted as given, with no escaping.
QString connectionText(const QString& dsn, const QString& uid, const QString& pwd) {
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;").arg(dsn, uid, pwd);
}

} // namespace

ServerSession::ServerSession(const QString& conninfo)
    : mInfo(parseConnInfo(conninfo)),
      mAdminDsn(QStringLiteral("SendawayHostAdmin%1").arg(gSessions.fetchAndAddOrdered(1))),
      mHostDsn(mAdminDsn + QStringLiteral("Host")) {
    // The temporary folder is made as a member before the body runs; an invalid one means creation
    // failed.
    if (!mDir.isValid())
        throw HostError(
            QStringLiteral("Cannot make a temporary folder: %1").arg(mDir.errorString()));
    const QString ini = mDir.filePath(QStringLiteral("odbc.ini"));
    QSaveFile file(ini);
    // Dialect=native follows the admin section's text, so it applies to that source alone.
    const QByteArray text =
        (postgresSourceText(mAdminDsn, mInfo) + QStringLiteral("Dialect=native\n\n") +
         postgresSourceText(mHostDsn, mInfo))
            .toUtf8();
    // QSaveFile replaces the target only on commit, so a failed write leaves no partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit())
        throw HostError(QStringLiteral("Cannot write %1: %2").arg(ini, file.errorString()));
    // Whether ODBCINI was set is kept apart from its value, so the destructor can unset it rather
    // than leave it empty.
    mHadOdbcIni = qEnvironmentVariableIsSet("ODBCINI");
    mOldOdbcIni = qgetenv("ODBCINI");
    // Set before opening, because the driver manager reads the source from the file ODBCINI names.
    qputenv("ODBCINI", ini.toLocal8Bit());
    try {
        mAdmin.open(connectionText(mAdminDsn, mInfo.value(QStringLiteral("user")),
                                   mInfo.value(QStringLiteral("password"))));
    } catch (const db::DbError& e) {
        throw HostError(
            QStringLiteral("Cannot connect to database %1: %2").arg(database(), e.description()));
    }
}

ServerSession::~ServerSession() {
    // Closed before ODBCINI is restored, while the session's file is still the one named.
    mAdmin.close();
    if (mHadOdbcIni)
        qputenv("ODBCINI", mOldOdbcIni);
    else
        qunsetenv("ODBCINI");
}

QString ServerSession::database() const {
    return mInfo.value(QStringLiteral("dbname"));
}

QString ServerSession::hostDsn() const {
    return mHostDsn;
}

std::unique_ptr<db::Connection> ServerSession::asUser(const QString& uid,
                                                      const QString& password) const {
    auto c = std::make_unique<db::Connection>();
    c->open(connectionText(hostDsn(), uid, password));
    return c;
}

std::unique_ptr<db::Connection> ServerSession::nativeAs(const QString& uid,
                                                        const QString& password) const {
    auto c = std::make_unique<db::Connection>();
    c->open(connectionText(mAdminDsn, uid, password));
    return c;
}

std::unique_ptr<db::Connection> ServerSession::asBuilder() const {
    // The admin credentials, but through the host source, so statements use the host dialect.
    return asUser(mInfo.value(QStringLiteral("user")), mInfo.value(QStringLiteral("password")));
}

bool holdsHost(db::Connection& admin) {
    return !admin.openRecordset(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = 'qv'"))
                .eof();
}

} // namespace hoststub
