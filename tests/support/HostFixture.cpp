/*
 * Builds a throwaway host for each test. A template SQLite database is created once per process,
 * and each fixture copies it into its own temporary folder and writes the installation files
 * beside it. The fixture points ODBCINI and WINDIR at that folder and pins the clock; its
 * destructor restores both. For arranging and checking data, exec, rows and scalar share one
 * lazily opened raw sqlite3 handle. Query wraps a single prepared statement, binding QVariants by
 * position and turning columns back into QVariants. Call closeRaw before anything replaces the
 * database file.
 */
#include "HostFixture.h"

#include "hoststub/Procedures.h"
#include "platform/Clock.h"
#include "platform/db/sqlite/Functions.h"

#include <QFile>
#include <mutex>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// The data source name used both in the installation files and in every connection text built by
// connectionText.
constexpr const char* kDsn = "SendawayTest";

// The host is built once per test process; each fixture copies the file.
const QString& templateDatabase() {
    static QTemporaryDir dir;
    static QString path;
    static std::once_flag once;
    // call_once builds the template exactly once, even with several threads. If createHostDatabase
    // throws, the flag stays unset, so a later fixture tries again. The static folder keeps the
    // template until the process ends.
    std::call_once(once, [] {
        if (!dir.isValid())
            throw std::runtime_error("Cannot create a temporary folder for the test host");
        path = dir.filePath(QStringLiteral("template.db"));
        hoststub::createHostDatabase(path, HostFixture::hostOptions());
    });
    return path;
}

// Owns one prepared statement; it does not own db. The destructor finalizes stmt, which is
// harmless when preparing failed and left it null.
struct Query {
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    ~Query() { sqlite3_finalize(stmt); }

    // Reads the connection's latest error message, so it must be called right after the failing
    // SQLite call.
    [[noreturn]] void fail(const QString& sql) const {
        throw std::runtime_error(QStringLiteral("%1\n  in: %2")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(db)), sql)
                                     .toStdString());
    }

    // Binds params to positions 1..n, the first index SQLite uses. Int, LongLong and Bool go in as
    // integers, so true becomes 1; Double goes in as a float. Every other type goes in as its
    // string form, so a QDate is stored as ISO text. SQLITE_TRANSIENT makes SQLite copy the text,
    // because the QByteArray dies at the end of the branch.
    void bind(const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            if (v.isNull()) {
                sqlite3_bind_null(stmt, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                       v.typeId() == QMetaType::Bool) {
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(stmt, i + 1, v.toDouble());
            } else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
    }

    // Maps a column's storage class back to a QVariant: an integer to qint64, a float to double,
    // NULL to an invalid QVariant, and text or anything else to a UTF-8 QString of the reported
    // byte length.
    QVariant column(int i) const {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, i);
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, i);
        case SQLITE_NULL:
            return {};
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                     sqlite3_column_bytes(stmt, i));
        }
    }
};

} // namespace

// The template is copied before the installation files are written beside it. The old ODBCINI and
// WINDIR values are saved before they are overwritten, and the "had" flags tell an unset variable
// from an empty one so the destructor can restore either case.
HostFixture::HostFixture() {
    hoststub::registerProcedures();
    if (!mTemp.isValid())
        throw std::runtime_error("Cannot create a temporary folder for the test host");
    mInst = hoststub::installationAt(mTemp.path());
    if (!QFile::copy(templateDatabase(), mInst.databasePath))
        throw std::runtime_error("Cannot copy the test host database");
    hoststub::writeInstallationFiles(mInst, dsn(),
                                     hoststub::demoUser(QString::fromLatin1(hoststub::kDemoUid)));

    mHadOdbcIni = qEnvironmentVariableIsSet("ODBCINI");
    mOldOdbcIni = qgetenv("ODBCINI");
    mHadWinDir = qEnvironmentVariableIsSet("WINDIR");
    mOldWinDir = qgetenv("WINDIR");
    qputenv("ODBCINI", mInst.odbcIniPath.toLocal8Bit());
    qputenv("WINDIR", mInst.windowsDir.toLocal8Bit());
    Clock::setFixed(referenceMoment());
}

HostFixture::~HostFixture() {
    // The raw handle is closed before the members are destroyed, because destroying mTemp deletes
    // the folder that holds the open database.
    closeRaw();
    Clock::release();
    if (mHadOdbcIni)
        qputenv("ODBCINI", mOldOdbcIni);
    else
        qunsetenv("ODBCINI");
    if (mHadWinDir)
        qputenv("WINDIR", mOldWinDir);
    else
        qunsetenv("WINDIR");
}

QDate HostFixture::referenceDate() {
    return hostOptions().referenceDate;
}

QDateTime HostFixture::referenceMoment() {
    // The pinned moment is 10:30 on the host's reference date.
    return QDateTime(referenceDate(), QTime(10, 30, 0));
}

hoststub::HostOptions HostFixture::hostOptions() {
    return hoststub::HostOptions::forTests();
}

QString HostFixture::dsn() {
    return QString::fromLatin1(kDsn);
}

QString HostFixture::connectionText(const QString& uid) {
    return connectionText(uid, hoststub::demoUser(uid).password);
}

QString HostFixture::connectionText(const QString& uid, const QString& password) {
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;").arg(dsn(), uid, password);
}

// Truncate replaces the whole file rather than appending to the default contents.
void HostFixture::writeTrelmoIni(const QString& text) const {
    QFile file(mInst.trelmoIniPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(text.toUtf8()) < 0)
        throw std::runtime_error("Cannot write trelmo.ini");
}

// Opens read-write without create, so a missing host file is an error instead of a new empty
// database. The message is read before closing, because a handle can exist even when the open
// fails and it must still be closed.
sqlite3* HostFixture::raw() {
    if (!mRaw) {
        const QByteArray path = mInst.databasePath.toUtf8();
        if (sqlite3_open_v2(path.constData(), &mRaw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(mRaw);
            sqlite3_close(mRaw);
            mRaw = nullptr;
            throw std::runtime_error("Cannot open the test host: " + message);
        }
        // Waits up to 2 s for a lock held by another connection, such as the application's own,
        // instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(mRaw, 2000);
        // The host's tables check their values with the engine's functions, and
        // its text keys are ordered by the engine's case-blind comparison.
        static const QString user = QStringLiteral("QV");
        // The user name is static so the pointer handed to registerFunctions stays valid however
        // long the registered functions keep it.
        db::sqlite::registerFunctions(mRaw, &user);
        // SQLite leaves foreign keys off on every new connection, so they have to be switched on
        // for each handle.
        sqlite3_exec(mRaw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    return mRaw;
}

// Closing a null handle does nothing, so closeRaw can be called repeatedly.
void HostFixture::closeRaw() {
    sqlite3_close(mRaw);
    mRaw = nullptr;
}

// Without parameters, sqlite3_exec runs every ';'-separated statement in sql. With parameters the
// work goes through rows(), which prepares only the first statement and discards any rows it
// returns.
void HostFixture::exec(const QString& sql, const QVariantList& params) {
    if (params.isEmpty()) {
        char* message = nullptr;
        if (sqlite3_exec(raw(), sql.toUtf8().constData(), nullptr, nullptr, &message) !=
            SQLITE_OK) {
            const QString error = QString::fromUtf8(message);
            sqlite3_free(message);
            throw std::runtime_error(QStringLiteral("%1\n  in: %2").arg(error, sql).toStdString());
        }
        return;
    }
    rows(sql, params);
}

// Steps until SQLite stops returning rows; any end other than SQLITE_DONE throws with the engine's
// message. Query's destructor finalizes the statement on both paths.
QList<QVariantList> HostFixture::rows(const QString& sql, const QVariantList& params) {
    Query q{raw()};
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(q.db, text.constData(), int(text.size()), &q.stmt, nullptr) != SQLITE_OK)
        q.fail(sql);
    q.bind(params);
    QList<QVariantList> out;
    int rc;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(q.stmt); ++i)
            row << q.column(i);
        out << row;
    }
    if (rc != SQLITE_DONE)
        q.fail(sql);
    return out;
}

QVariant HostFixture::scalar(const QString& sql, const QVariantList& params) {
    const QList<QVariantList> r = rows(sql, params);
    // Gives an invalid QVariant both when there are no rows and when the first value is SQL NULL;
    // callers cannot tell these cases apart.
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}
