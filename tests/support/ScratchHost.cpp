/*
 * Builds a throwaway SQLite host for data-layer tests and points the process's ODBCINI at a
 * data-source file that names it. The constructor fills the database straight through the SQLite
 * API, then writes odbc.ini and swaps the environment variable, which the destructor puts back.
 * raw works on the file outside the data layer, while makeTable goes through db::Connection as the
 * system manager.
 */
#include "support/ScratchHost.h"

#include "platform/db/sqlite/EngineAccounts.h"
#include "platform/db/sqlite/Functions.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

ScratchHost::ScratchHost() {
    sqlite3* db = nullptr;
    sqlite3_open(databasePath().toUtf8().constData(), &db);
    // These accounts are the users and passwords that managerText and userText log in with.
    db::sqlite::createAccountTable(db);
    db::sqlite::addAccount(db, QStringLiteral("QV"), QStringLiteral("secret"));
    db::sqlite::addAccount(db, QStringLiteral("clerk"), QStringLiteral("pw1"));
    sqlite3_exec(db,
                 "CREATE TABLE things (tag CHAR(38) PRIMARY KEY COLLATE NOCASE, "
                 "Name CHAR(64) COLLATE NOCASE NOT NULL, Qty INTEGER, Due DATE, "
                 "Notes LONG VARCHAR COLLATE NOCASE, Price MONEY, Flag BIT, Small TINYINT);"
                 "INSERT INTO things VALUES ('{A}', 'Alpha', 3, '2024-03-01', 'first', 12.5, 1, 7);"
                 "INSERT INTO things VALUES ('{B}', 'beta', 5, '2024-04-15', NULL, NULL, 0, 8);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile ini(odbcIniPath());
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write odbc.ini");
    // Impatient names the same file as Scratch but with a 150 ms timeout; Elsewhere names a file
    // that is never created.
    ini.write(
        QStringLiteral("[Scratch]\nDriver=SQLite3\nDatabase=%1\n\n[Elsewhere]\nDriver=SQLite3\n"
                       "Database=%2\n\n[Impatient]\nDriver=SQLite3\nDatabase=%1\nTimeout=150\n")
            .arg(databasePath(), mDir.filePath(QStringLiteral("missing.db")))
            .toUtf8());
    // Saved so the destructor can restore it; an empty old value is treated there as unset.
    mOldOdbcIni = qgetenv("ODBCINI");
    qputenv("ODBCINI", odbcIniPath().toUtf8());
}

ScratchHost::~ScratchHost() {
    if (mOldOdbcIni.isEmpty())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", mOldOdbcIni);
}

QString ScratchHost::connectionText(const QString& uid, const QString& pwd) const {
    return QStringLiteral("PROVIDER=MSDASQL;dsn=Scratch;uid=%1;pwd=%2;").arg(uid, pwd);
}

void ScratchHost::raw(const QString& sql) const {
    sqlite3* db = nullptr;
    sqlite3_open(databasePath().toUtf8().constData(), &db);
    // Tables made through the data layer check their values with the engine's
    // functions, and order text with its case-blind comparison.
    static const QString user = QStringLiteral("QV");
    db::sqlite::registerFunctions(db, &user);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    // The message is copied before sqlite3_free releases it, and the error is thrown only after
    // the file is closed.
    const std::string error = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(error);
}

void ScratchHost::makeTable(const QString& create, const QString& insert,
                            const QList<QVariantList>& rows) const {
    db::Connection qv;
    qv.open(managerText());
    qv.execute(create);
    // With the default empty row list, the insert text is never run.
    for (const QVariantList& row : rows)
        qv.execute(insert, row);
}
