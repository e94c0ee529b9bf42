#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A session with the PostgreSQL server a libpq connection text names, for
// building and administering a host there: a data-source file of its own
// (named by ODBCINI while the session lives) and the administrator's
// connection in the server's own SQL.
namespace hoststub {

class ServerSession {
public:
    // Throws HostError when the text cannot be read or the server refuses.
    explicit ServerSession(const QString& conninfo);
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    db::Connection& admin() { return mAdmin; }
    const QMap<QString, QString>& info() const { return mInfo; }
    QString database() const;
    // A connection as a host user in the host dialect, as the program connects.
    std::unique_ptr<db::Connection> asUser(const QString& uid, const QString& password) const;
    // A connection as a host user in the server's own SQL, as any ODBC
    // client would send it.
    std::unique_ptr<db::Connection> nativeAs(const QString& uid, const QString& password) const;
    // The administrator's connection in the host dialect, for building.
    std::unique_ptr<db::Connection> asBuilder() const;
    // The host's data source in the session's file.
    QString hostDsn() const;

private:
    QMap<QString, QString> mInfo;
    QString mAdminDsn;
    QString mHostDsn;
    QTemporaryDir mDir;
    QByteArray mOldOdbcIni;
    bool mHadOdbcIni = false;
    db::Connection mAdmin;
};

// Whether the database already holds a host (its schema qv).
bool holdsHost(db::Connection& admin);

} // namespace hoststub
