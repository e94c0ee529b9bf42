/*
 * Builds the host database file and holds the fixed demo users and the options presets.
 * createHostDatabase picks the reference date and runs build into a side file, then renames that
 * file onto the target. build writes tables, reference data, optional inventory and segregate
 * views, and indexes inside one transaction, then adds type checks and switches to WAL. demoUsers
 * and landmarkAssets return static lists that HostData's fillers also read, so user ids and
 * landmark order are shared between them.
 */
#include "Host.h"

#include "HostData.h"
#include "HostSchema.h"
#include "SqliteDb.h"
#include "platform/Clock.h"
#include "platform/db/sqlite/TypeChecks.h"

#include <QFile>

namespace hoststub {
namespace {

// A null name pointer gives a null QString, which fillUsers writes as a NULL userlist name. An
// empty name such as "" stays an empty string.
DemoUser user(const char* uid, const char* password, const char* name, const char* segregate,
              const char* level, const char* role, bool hasUserRow = true) {
    return {QString::fromLatin1(uid),
            QString::fromLatin1(password),
            name ? QString::fromUtf8(name) : QString(),
            QString::fromLatin1(segregate),
            QString::fromLatin1(level),
            QString::fromUtf8(role),
            hasUserRow};
}

// Removes the database and SQLite's journal, WAL and shared-memory side files. Missing files are
// not an error; the results of the removals are ignored.
void removeDatabaseFiles(const QString& path) {
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

void build(const QString& path, const HostOptions& options, const QDate& referenceDate,
           HostSummary& summary) {
    detail::Database db(path);
    // Built in one go into a file nobody else sees yet: no crash safety needed.
    db.exec(QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; "
                           "PRAGMA foreign_keys = ON"));
    // Tables, reference data, inventory, views and indexes are committed together, so a throw
    // anywhere leaves no partial commit.
    db.exec(QStringLiteral("BEGIN"));
    for (const QString& sql : schema::tableStatements())
        db.exec(sql);
    detail::fillReferenceData(db, options, referenceDate);
    if (options.demoContent) {
        summary = detail::fillInventory(db, options, referenceDate);
        // Views are created only with demo content; a new site's host gets none.
        for (const QString& segregate : segregatesWithViews())
            for (const QString& sql : schema::segregateStatements(segregate))
                db.exec(sql);
    } else {
        // Without demo content the summary's counts stay 0 and only the reference date is filled
        // in.
        summary.referenceDate = referenceDate;
    }
    for (const QString& sql : schema::indexStatements())
        db.exec(sql);
    // The engine refuses what a server's column types refuse, from now on.
    for (const QString& table : schema::tableNames())
        db::sqlite::installTypeChecks(db.handle(), table);
    db.exec(QStringLiteral("COMMIT"));
    // Runs after COMMIT so that the statistics cover every inserted row.
    db.exec(QStringLiteral("ANALYZE"));
    // Readers never wait for a writer with a write-ahead log, and a commit costs
    // one sync less; the program's connections run it with synchronous=NORMAL.
    db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
}

} // namespace

const QVector<DemoUser>& demoUsers() {
    // Built once on first call; demoUser and fillUsers both read this same list.
    static const QVector<DemoUser> users = {
        user(kSystemManagerUid, "sql", "System Manager", "QV", "9",
             "host system manager: creates the program's tables, may not log in to it"),
        user(kDemoUid, "sendaway", "Dana Demo", "QV", "5",
             "unrestricted user the demo logs in as (Options and Fix Workorders allowed)"),
        user(kLookOnlyUid, "look", "Val Viewer", "QV", "0", "look-only user"),
        user(kLab1Uid, "lab1", "Pat O'Leary", "LAB1", "2", "LAB1 technician: LAB1 and STD items"),
        user(kLab2Uid, "lab2", "Kim Larsen", "LAB2", "3", "LAB2 supervisor: LAB2 and STD items"),
        user(kStdUid, "std", "Sam Standard", "STD", "4", "keeper of the shared STD standards"),
        user(kLowerSegUid, "lower", "Quinn Lower", "qv", "4",
             "unrestricted user whose segregate is 'qv' in lower case"),
        user(kNoNameUid, "anon", nullptr, "LAB1", "1", "LAB1 user without a name on file"),
        user(kNoUserRowUid, "boo", "", "", "",
             "engine account without a host user row: log-in fails", false),
    };
    return users;
}

const DemoUser& demoUser(const QString& uid) {
    // The argument is trimmed and matched ignoring case, so " DEMO " finds "demo".
    for (const DemoUser& u : demoUsers())
        if (u.uid.compare(uid.trimmed(), Qt::CaseInsensitive) == 0)
            return u;
    throw HostError(QStringLiteral("No demo user '%1'").arg(uid));
}

const QVector<DemoAsset>& landmarkAssets() {
    return detail::landmarkAssetList();
}

// A fixed reference date plus the default seed gives the same file content on every run.
HostOptions HostOptions::forTests() {
    HostOptions o;
    o.referenceDate = QDate(2024, 3, 15);
    o.itemCount = 40;
    return o;
}

HostOptions HostOptions::demo() {
    return HostOptions{};
}

HostOptions HostOptions::benchmark(int items) {
    HostOptions o;
    o.itemCount = items;
    return o;
}

HostOptions HostOptions::empty(const QString& managerPassword) {
    HostOptions o;
    o.itemCount = 0;
    o.demoContent = false;
    o.managerPassword = managerPassword;
    return o;
}

QStringList segregatesWithViews() {
    return {QStringLiteral("LAB1"), QStringLiteral("LAB2"),
            QString::fromLatin1(schema::kSharedSegregate)};
}

HostSummary createHostDatabase(const QString& path, const HostOptions& options) {
    const QDate referenceDate =
        options.referenceDate.isValid() ? options.referenceDate : Clock::today();
    // Build beside the target and move it in place only when complete, so that
    // a failure never leaves a half-built host where the program would find it.
    const QString building = path + QStringLiteral(".building");
    // Clears leftovers from an earlier build that failed or was killed.
    removeDatabaseFiles(building);
    HostSummary summary;
    try {
        build(building, options, referenceDate, summary);
    } catch (...) {
        removeDatabaseFiles(building);
        // Cleans up and rethrows any exception, HostError or not.
        throw;
    }
    // QFile::rename does not replace an existing file, so the old host and its side files are
    // removed first.
    removeDatabaseFiles(path);
    if (!QFile::rename(building, path)) {
        removeDatabaseFiles(building);
        throw HostError(QStringLiteral("Cannot write the host database %1").arg(path));
    }
    return summary;
}

} // namespace hoststub
