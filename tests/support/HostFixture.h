#pragma once

#include "hoststub/Host.h"

#include <QDateTime>
#include <QList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

struct sqlite3;

// A fresh stand-in host in a temporary folder, for one test: the small
// deterministic host database (built once per test process, copied per
// fixture), odbc.ini and windows/trelmo.ini beside it, ODBCINI and WINDIR
// pointing there and the clock pinned to the data's reference date. The
// destructor puts environment and clock back.
//
// Use it as a member, or as a base next to ::testing::Test (see HostTest).
class HostFixture {
public:
    HostFixture();
    ~HostFixture();
    HostFixture(const HostFixture&) = delete;
    HostFixture& operator=(const HostFixture&) = delete;

    // "Today" of the test host (2024-03-15) and the moment the clock is pinned to.
    static QDate referenceDate();
    static QDateTime referenceMoment();
    static hoststub::HostOptions hostOptions();

    const hoststub::Installation& installation() const { return mInst; }
    QString dir() const { return mInst.dir; }
    QString databasePath() const { return mInst.databasePath; }
    QString odbcIniPath() const { return mInst.odbcIniPath; }
    QString windowsDir() const { return mInst.windowsDir; }
    QString trelmoIniPath() const { return mInst.trelmoIniPath; }
    QString reportDir() const { return mInst.reportDir; }
    static QString dsn(); // "SendawayTest"

    // "PROVIDER=MSDASQL;dsn=SendawayTest;uid=UID;pwd=PWD;"; the first form
    // takes the password of the demo user uid.
    static QString connectionText(const QString& uid);
    static QString connectionText(const QString& uid, const QString& password);

    static const QVector<hoststub::DemoUser>& users() { return hoststub::demoUsers(); }
    static const hoststub::DemoUser& user(const QString& uid) { return hoststub::demoUser(uid); }

    // Replaces windows/trelmo.ini (by default it logs in as the demo user).
    void writeTrelmoIni(const QString& text) const;

    // A direct sqlite3 handle on the host file for arranging and checking a
    // case, with foreign keys on. Opened on first use; closeRaw() lets it go.
    sqlite3* raw();
    void closeRaw();
    // Runs one or more statements; values bind to "?" in order. Throws
    // std::runtime_error with the engine's message on failure.
    void exec(const QString& sql, const QVariantList& params = {});
    // All rows of a query (NULL as an invalid QVariant), and the first column
    // of the first row (invalid when there is no row).
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});

private:
    QTemporaryDir mTemp;
    hoststub::Installation mInst;
    sqlite3* mRaw = nullptr;
    QByteArray mOldOdbcIni, mOldWinDir;
    bool mHadOdbcIni = false, mHadWinDir = false;
};

// Base class for tests that all run on a fresh host: TEST_F(HostTest, ...).
class HostTest : public ::testing::Test, public HostFixture {};
