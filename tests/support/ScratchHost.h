#pragma once

#include "platform/db/Connection.h"

#include <QTemporaryDir>

// A bare host database for data-layer tests: an account list (the system
// manager QV and an ordinary user), one keyed table, and a data-source file
// that names it.
class ScratchHost {
public:
    ScratchHost();
    ~ScratchHost();

    QString connectionText(const QString& uid, const QString& pwd) const;
    QString managerText() const {
        return connectionText(QStringLiteral("QV"), QStringLiteral("secret"));
    }
    QString userText() const {
        return connectionText(QStringLiteral("clerk"), QStringLiteral("pw1"));
    }
    // The same file through a data source that waits only 150 ms for a lock.
    QString impatientUserText() const {
        return QStringLiteral("PROVIDER=MSDASQL;dsn=Impatient;uid=clerk;pwd=pw1;");
    }
    QString databasePath() const { return mDir.filePath(QStringLiteral("host.db")); }
    QString odbcIniPath() const { return mDir.filePath(QStringLiteral("odbc.ini")); }
    // Makes a table through the host dialect as the system manager, as the
    // program makes its own tables, and inserts one row per parameter list.
    void makeTable(const QString& create, const QString& insert = {},
                   const QList<QVariantList>& rows = {}) const;
    // Runs SQL straight on the file, outside the data layer.
    void raw(const QString& sql) const;

private:
    QTemporaryDir mDir;
    QByteArray mOldOdbcIni;
};
