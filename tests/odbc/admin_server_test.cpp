// The administration tool against the test run's PostgreSQL server: an empty
// host, a host file copied and checked, the rights the server enforces, users.

#include "AdminServer.h"
#include "admin/Checksums.h"
#include "admin/Commands.h"
#include "admin/Users.h"
#include "hoststub/Host.h"
#include "hoststub/PostgresHost.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// SENDAWAY_NEW_PASSWORD for one command.
class NewPassword {
public:
    // The variable lasts only as long as this object; the destructor removes it rather than
    // restoring an earlier value, so a command run after the scope ends sees no new password.
    explicit NewPassword(const char* password) { qputenv("SENDAWAY_NEW_PASSWORD", password); }
    ~NewPassword() { qunsetenv("SENDAWAY_NEW_PASSWORD"); }
};

// Runs one administration command in this process; the tests read 0 as done and 1 as refused.
int runAdmin(const QStringList& args) {
    return admin::runCommand(args);
}

// Gives the first column of the first row, or a null QVariant when there is no row; that null
// reads as 0 through toInt and as an empty string through toString.
QVariant scalar(db::Connection& c, const QString& sql) {
    db::Recordset rs = c.openRecordset(sql);
    return rs.eof() ? QVariant() : rs.value(0);
}

// The system manager's password is the demo's, as the other tests on this
// server expect it: roles belong to the whole server.
constexpr const char* kManagerPassword = "sql";

} // namespace

// Each test here runs create-host itself, and its first create-host must succeed, so it starts
// from a database with no host.
class AdminCreateHost : public AdminServerTest {};

TEST_F(AdminCreateHost, MakesAnEmptyHostWhereOnlyTheSystemManagerLogsIn) {
    {
        // The lock and the password variable live only in this block, so both are gone before the
        // sessions below log in as QV with that same password.
        const RoleLock lock(*this);
        const NewPassword password(kManagerPassword);
        ASSERT_EQ(runAdmin({QStringLiteral("create-host"), conninfo()}), 0);
    }
    hoststub::ServerSession server(conninfo());
    const auto qv = server.asUser(QStringLiteral("QV"), QString::fromLatin1(kManagerPassword));
    EXPECT_EQ(scalar(*qv, QStringLiteral("select count(*) from qv.inventory")).toInt(), 0);
    EXPECT_EQ(scalar(*qv, QStringLiteral("select count(*) from qv.calibration")).toInt(), 0);
    EXPECT_EQ(scalar(*qv, QStringLiteral("select count(*) from qv.valfield")).toInt(), 0);
    // A new host's only user is the system manager, so userlist holds exactly one row, and its
    // qvuser is QV.
    EXPECT_EQ(scalar(*qv, QStringLiteral("select count(*) from qv.userlist")).toInt(), 1);
    EXPECT_EQ(scalar(*qv, QStringLiteral("select qvuser from qv.userlist")).toString(),
              QStringLiteral("QV"));
    EXPECT_GE(scalar(*qv, QStringLiteral("select version from qv.dbconfig")).toInt(), 7);
    // The program's own tables are there, empty but for the preset options.
    EXPECT_EQ(scalar(*qv, QStringLiteral("select count(*) from qv.ODQ_Vendors")).toInt(), 0);
    EXPECT_EQ(scalar(*qv, QStringLiteral("select count(*) from qv.ODQ_WorkOrders")).toInt(), 0);
    EXPECT_EQ(scalar(*qv, QStringLiteral("select count(*) from qv.ODQ_Options")).toInt(), 1);
    // The server never holds the password in clear.
    EXPECT_TRUE(scalar(server.admin(),
                       QStringLiteral("select rolpassword from pg_authid where rolname = 'qv'"))
                    .toString()
                    .startsWith(QLatin1String("SCRAM-SHA-256$")));
    // A wrong password is refused with a DbError, so login checks the stored hash.
    EXPECT_THROW(server.asUser(QStringLiteral("QV"), QStringLiteral("wrong")), db::DbError);
}

// The lock spans the whole test because every create-host and copy-host below changes the server.
// A marker row in valfield, which a new host leaves empty, shows whether a refused command touched
// the host.
TEST_F(AdminCreateHost, RefusesADatabaseThatHoldsAHostUnlessToldAndConfirmed) {
    const RoleLock lock(*this);
    const NewPassword password(kManagerPassword);
    ASSERT_EQ(runAdmin({QStringLiteral("create-host"), conninfo()}), 0);
    {
        hoststub::ServerSession server(conninfo());
        server.admin().execute(
            QStringLiteral("INSERT INTO qv.valfield (fldnum, val) VALUES ('9999', 'kept')"));
    }
    // Opens a new session on each call, so every count reads the database as the preceding command
    // left it.
    const auto kept = [&] {
        hoststub::ServerSession server(conninfo());
        return scalar(server.admin(), QStringLiteral("SELECT count(*) FROM qv.valfield")).toInt();
    };
    // A second create-host with no flags, on a database that already holds a host, returns 1 and
    // must leave the marker row in place.
    EXPECT_EQ(runAdmin({QStringLiteral("create-host"), conninfo()}), 1);
    EXPECT_EQ(kept(), 1) << "a refused create-host dropped rows";
    // A separate host file to copy from; copy-host into a database that holds a host is refused in
    // the same way.
    HostFixture other;
    const QString file = other.databasePath();
    EXPECT_EQ(runAdmin({QStringLiteral("copy-host"), file, conninfo()}), 1);
    EXPECT_EQ(kept(), 1) << "a refused copy-host dropped rows";

    // create-host replaces the host only when given both --replace and --yes; the marker count
    // then falls from 1 to 0.
    EXPECT_EQ(runAdmin({QStringLiteral("create-host"), conninfo(), QStringLiteral("--replace"),
                        QStringLiteral("--yes")}),
              0);
    EXPECT_EQ(kept(), 0);
}

class AdminCopyHost : public AdminServerTest {
protected:
    // Every test in this fixture starts from a server holding a copy of the seeded host file. The
    // file is seeded, its raw connection is closed, and only then is it copied with copy-host
    // under the role lock.
    void SetUp() override {
        AdminServerTest::SetUp();
        if (IsSkipped())
            return;
        ownseed::seed(host);
        host.closeRaw();
        const RoleLock lock(*this);
        ASSERT_EQ(runAdmin({QStringLiteral("copy-host"), host.databasePath(), conninfo()}), 0);
    }

    HostFixture host;
};

// verifyCopy returns per-table results for file and server in the order of the tables passed,
// which the indexing below relies on, plus a list of differences that must be empty.
TEST_F(AdminCopyHost, EveryTableHoldsTheSameRowsOnBothSides) {
    const QStringList tables = hoststub::hostFileTables(host.databasePath());
    ASSERT_GE(tables.size(), 14);
    hoststub::ServerSession server(conninfo());
    const admin::Verification v = admin::verifyCopy(host.databasePath(), server.admin(), tables);
    EXPECT_TRUE(v.differences.isEmpty()) << v.differences.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(v.file.size(), tables.size());
    ASSERT_EQ(v.server.size(), tables.size());
    qint64 rows = 0;
    for (int i = 0; i < tables.size(); ++i) {
        const QString& t = tables[i];
        // Each file count is checked against a direct count on the host file, and each server
        // count against the file count; any failure prints the table name.
        EXPECT_EQ(v.file[i].rows,
                  host.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toLongLong())
            << t.toStdString();
        EXPECT_EQ(v.server[i].rows, v.file[i].rows) << t.toStdString();
        rows += v.server[i].rows;
    }
    // More than 100 rows in all, so the copy is checked on seeded data and not on near-empty
    // tables.
    EXPECT_GT(rows, 100);

    // The checksums see a changed value, not only a missing row.
    server.admin().execute(
        QStringLiteral("UPDATE qv.inventory SET i4204 = i4204 || '.' WHERE i4201 = 'L1-0001'"));
    // The change appends '.' to one inventory row's i4204, so the row count stays the same and
    // only the checksum can tell. Checking just inventory, exactly one difference is expected,
    // prefixed with the table name and a colon.
    const admin::Verification changed =
        admin::verifyCopy(host.databasePath(), server.admin(), {QStringLiteral("inventory")});
    ASSERT_EQ(changed.differences.size(), 1);
    EXPECT_TRUE(changed.differences.first().startsWith(QLatin1String("inventory:")));
}

// For each demo user, the host file's password logs in on the server, while the same password with
// an 'x' appended is refused.
TEST_F(AdminCopyHost, UsersKeepTheirPasswords) {
    hoststub::ServerSession server(conninfo());
    for (const hoststub::DemoUser& u : hoststub::demoUsers()) {
        SCOPED_TRACE(u.uid.toStdString());
        EXPECT_NO_THROW(server.asUser(u.uid, u.password));
        EXPECT_THROW(server.asUser(u.uid, u.password + QStringLiteral("x")), db::DbError);
    }
}

namespace {

// Done: the statement ran and reported a non-zero row count. Refused: it threw a DbError.
// NothingChanged: it ran but touched no row, which is how rows outside a user's reach behave.
enum class Outcome { Done, Refused, NothingChanged };

struct RightsCase {
    const char* uid;
    const char* sql;
    Outcome outcome;
    const char* why;
};

// L1-0001 is a LAB1 item, L2-0001 a LAB2 one, STD-0001 a shared standard.
const RightsCase kRights[] = {
    {"viewer", "SELECT count(*) FROM qv.inventory", Outcome::Done, "look-only users read"},
    {"viewer", "UPDATE qv.inventory SET i4204 = 'x' WHERE i4201 = 'L1-0001'", Outcome::Refused,
     "look-only users do not write host tables"},
    {"viewer", "UPDATE qv.odq_vendors SET name = name", Outcome::Refused,
     "look-only users do not write the program's tables"},
    {"demo", "UPDATE qv.odq_vendors SET name = name", Outcome::Done, "the others do"},
    {"viewer", "DELETE FROM qv.odq_workorders", Outcome::Refused,
     "look-only users do not delete work orders"},
    {"lab1tech", "UPDATE qv.inventory SET i4204 = 'x' WHERE i4201 = 'L2-0001'",
     Outcome::NothingChanged, "another segregate's item is out of reach"},
    {"lab1tech", "UPDATE lab2.inventory SET i4204 = 'x' WHERE i4201 = 'L2-0001'",
     Outcome::NothingChanged, "another segregate's view does not lead there either"},
    {"lab1tech",
     "UPDATE qv.calibration SET c2370 = 'x' WHERE mtag IN (SELECT mtag FROM "
     "qv.assetlist WHERE i4201 = 'L2-0001')",
     Outcome::NothingChanged, "nor another segregate's calibrations"},
    {"lab1tech", "UPDATE qv.inventory SET i4240 = 'LAB2' WHERE i4201 = 'L1-0002'", Outcome::Refused,
     "an item is not moved out of reach"},
    {"lab1tech", "UPDATE qv.inventory SET i4204 = 'own' WHERE i4201 = 'L1-0001'", Outcome::Done,
     "a segregate user writes their own items"},
    {"lab1tech", "UPDATE lab1.inventory SET i4204 = 'own' WHERE i4201 = 'STD-0001'", Outcome::Done,
     "and the shared standards"},
    {"lab2tech", "UPDATE qv.inventory SET i4204 = 'own' WHERE i4201 = 'L2-0001'", Outcome::Done,
     "each their own"},
    {"demo", "UPDATE qv.inventory SET i4204 = 'any' WHERE i4201 = 'L2-0001'", Outcome::Done,
     "an unrestricted user writes every item"},
    {"demo", "UPDATE qv.userlist SET qvlevel = '9' WHERE qvuser = 'demo'", Outcome::Refused,
     "only the system manager changes users"},
    {"demo", "UPDATE qv.odq_workorderhistory SET screen = 'x'", Outcome::Refused,
     "nobody changes the history"},
    {"demo", "CREATE TABLE qv.t_admin_user (a int)", Outcome::Refused,
     "only the system manager makes tables"},
    {"demo", "ALTER TABLE qv.odq_vendors ADD COLUMN t_admin int", Outcome::Refused,
     "only the system manager changes tables"},
    {"lab1tech", "CREATE TABLE lab1.t_admin_user (a int)", Outcome::Refused,
     "nor in a segregate's schema"},
    {"QV", "CREATE TABLE qv.t_admin_qv (a int)", Outcome::Done, "the system manager makes tables"},
    {"QV", "ALTER TABLE qv.odq_vendors ADD COLUMN t_admin int", Outcome::Done,
     "the system manager changes tables"},
};

} // namespace

// The cases run in order on one server and their writes stay. QV's ADD COLUMN t_admin succeeds
// only because demo's identical statement before it was refused. L2-0001 ends with i4204 'any'
// because demo's write comes after lab1tech's and lab2tech's.
TEST_F(AdminCopyHost, TheServerEnforcesTheProgramsRights) {
    hoststub::ServerSession server(conninfo());
    for (const RightsCase& c : kRights) {
        const QString uid = QString::fromLatin1(c.uid);
        SCOPED_TRACE(std::string(c.uid) + ": " + c.sql + " (" + c.why + ")");
        // The server's roles are lower case; the program's connection folds the id.
        const auto conn = server.nativeAs(uid.toLower(), hoststub::demoUser(uid).password);
        // -2 is neither 0 nor a count, so a refused statement cannot pass a NothingChanged check
        // by accident; only execute's return value replaces it.
        long changed = -2;
        bool refused = false;
        try {
            changed = conn->execute(QString::fromLatin1(c.sql));
        } catch (const db::DbError&) {
            refused = true;
        }
        // A Done case accepts any non-zero count, so a statement that touches several rows, such
        // as demo's update of all vendors, also passes.
        switch (c.outcome) {
        case Outcome::Refused:
            EXPECT_TRUE(refused);
            break;
        case Outcome::NothingChanged:
            EXPECT_FALSE(refused);
            EXPECT_EQ(changed, 0);
            break;
        case Outcome::Done:
            EXPECT_FALSE(refused);
            EXPECT_NE(changed, 0);
            break;
        }
    }
    // What the restricted users could not reach is as it was.
    EXPECT_EQ(scalar(server.admin(),
                     QStringLiteral("SELECT i4240 FROM qv.inventory WHERE i4201 = 'L1-0002'"))
                  .toString(),
              QStringLiteral("LAB1"));
    // L1-0002 still in LAB1 shows the refused move left it alone. 'any' on L2-0001 shows
    // lab1tech's 'x' never landed and demo's later write did.
    EXPECT_EQ(scalar(server.admin(),
                     QStringLiteral("SELECT i4204 FROM qv.inventory WHERE i4201 = 'L2-0001'"))
                  .toString(),
              QStringLiteral("any"));
}

// lab1tech's view of inventory, through qv and through lab1, must hold exactly the host file's
// items whose I4240 is LAB1 or STD in any letter case; lab2's view must show it no LAB2 item.
TEST_F(AdminCopyHost, ASegregateUserReadsTheirSegregateAndTheSharedOneOnly) {
    hoststub::ServerSession server(conninfo());
    const auto lab1 = server.nativeAs(QStringLiteral("lab1tech"), QStringLiteral("lab1"));
    const int expected =
        host.scalar(QStringLiteral("SELECT count(*) FROM inventory WHERE upper(I4240) IN "
                                   "('LAB1', 'STD')"))
            .toInt();
    EXPECT_EQ(scalar(*lab1, QStringLiteral("SELECT count(*) FROM qv.inventory")).toInt(), expected);
    EXPECT_EQ(scalar(*lab1, QStringLiteral("SELECT count(*) FROM lab1.inventory")).toInt(),
              expected);
    EXPECT_EQ(scalar(*lab1, QStringLiteral("SELECT count(*) FROM lab2.inventory WHERE i4240 = "
                                           "'LAB2'"))
                  .toInt(),
              0);
    // The host's list of all assets stays whole for everyone.
    EXPECT_EQ(scalar(*lab1, QStringLiteral("SELECT count(*) FROM qv.assetlist")).toInt(),
              host.scalar(QStringLiteral("SELECT count(*) FROM inventory")).toInt());
}

TEST_F(AdminCopyHost, UsersAreAddedChangedAndRemovedOnTheServer) {
    // A role name of this process's own, so runs side by side on the shared server don't clash:
    // process id 4321 gives t4321adm.
    const QString uid = QStringLiteral("t%1adm").arg(QCoreApplication::applicationPid());
    hoststub::ServerSession server(conninfo());
    // Logs in natively as the new user and tries a no-op update of the options. A refused update
    // gives false, but a refused login throws out of the lambda and fails the test.
    const auto canWrite = [&](const QString& password) {
        const auto c = server.nativeAs(uid, password);
        try {
            c->execute(QStringLiteral("UPDATE qv.odq_options SET phrase_out = phrase_out"));
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    };
    {
        const RoleLock lock(*this);
        const NewPassword password("first-pass");
        // Adds the user at qvlevel 2 with a display name; the password comes from the variable set
        // just above.
        ASSERT_EQ(runAdmin({QStringLiteral("add-user"), conninfo(), uid, QStringLiteral("--name"),
                            QStringLiteral("Tess Admin"), QStringLiteral("--qvlevel"),
                            QStringLiteral("2")}),
                  0);
    }
    EXPECT_TRUE(canWrite(QStringLiteral("first-pass")));
    // The program reads the user's row as it logs in.
    EXPECT_EQ(scalar(*server.asUser(uid, QStringLiteral("first-pass")),
                     QStringLiteral("Select name from qv.userlist where qvuser = '%1'").arg(uid))
                  .toString(),
              QStringLiteral("Tess Admin"));
    {
        const RoleLock lock(*this);
        // set-user runs with no password variable, since the one from the add-user block is gone;
        // only set-password below gets second-pass.
        EXPECT_EQ(runAdmin({QStringLiteral("set-user"), conninfo(), uid,
                            QStringLiteral("--qvlevel"), QStringLiteral("0")}),
                  0);
        const NewPassword password("second-pass");
        EXPECT_EQ(runAdmin({QStringLiteral("set-password"), conninfo(), uid}), 0);
    }
    // At qvlevel 0 the user still logs in with the new password, but the update is refused.
    EXPECT_FALSE(canWrite(QStringLiteral("second-pass"))) << "a look-only user wrote";
    EXPECT_THROW(server.asUser(uid, QStringLiteral("first-pass")), db::DbError);
    {
        const RoleLock lock(*this);
        EXPECT_EQ(
            runAdmin({QStringLiteral("remove-user"), conninfo(), uid, QStringLiteral("--yes")}), 0);
    }
    // A login that succeeds is reported as a failure; a refused login must carry LoginRejected and
    // not some other DbError.
    try {
        server.asUser(uid, QStringLiteral("second-pass"));
        ADD_FAILURE() << "a removed user logged in";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::err::LoginRejected);
    }
    // remove-user drops the program's userlist row as well as the login.
    EXPECT_EQ(scalar(server.admin(), QStringLiteral("SELECT count(*) FROM qv.userlist WHERE "
                                                    "qvuser = '%1'")
                                         .arg(uid))
                  .toInt(),
              0);
}

// The test reads lab9.inventory straight after add-user, while no item is in LAB9, so add-user
// itself must have made the segregate's views.
TEST_F(AdminCopyHost, ARestrictedUserGetsTheSegregatesViewsMadeWhenMissing) {
    const QString uid = QStringLiteral("t%1seg").arg(QCoreApplication::applicationPid());
    {
        const RoleLock lock(*this);
        const NewPassword password("seg-pass");
        ASSERT_EQ(
            runAdmin({QStringLiteral("add-user"), conninfo(), uid, QStringLiteral("--segregate"),
                      QStringLiteral("LAB9"), QStringLiteral("--qvlevel"), QStringLiteral("3")}),
            0);
    }
    hoststub::ServerSession server(conninfo());
    const auto c = server.nativeAs(uid, QStringLiteral("seg-pass"));
    // Only the shared standards: no item is in LAB9 yet.
    EXPECT_EQ(
        scalar(*c, QStringLiteral("SELECT count(*) FROM lab9.inventory")).toInt(),
        host.scalar(QStringLiteral("SELECT count(*) FROM inventory WHERE I4240 = 'STD'")).toInt());
    // A LAB1 item is out of this user's reach: the update runs without error and touches 0 rows.
    EXPECT_EQ(c->execute(QStringLiteral("UPDATE qv.inventory SET i4204 = 'x' WHERE i4201 = "
                                        "'L1-0001'")),
              0);
    // The expectations above do not return early, so the role is removed even when one of them
    // fails.
    const RoleLock lock(*this);
    EXPECT_EQ(runAdmin({QStringLiteral("remove-user"), conninfo(), uid, QStringLiteral("--yes")}),
              0);
}

// Restoring the dump into another database must give the same inventory rows and keep the viewer's
// rights; a second backup to the same path returns 1.
TEST_F(AdminCopyHost, TheServersDumpIsCheckedAndRestoresIntoAnotherDatabase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dump = dir.filePath(QStringLiteral("host.dump"));
    ASSERT_EQ(runAdmin({QStringLiteral("backup"), conninfo(), dump}), 0);
    // A backup is never written over unasked.
    EXPECT_EQ(runAdmin({QStringLiteral("backup"), conninfo(), dump}), 1);
    const QString other = extraDatabase(QStringLiteral("restored"));
    {
        // The restored host's rights are given to the users again.
        const RoleLock lock(*this);
        ASSERT_EQ(runAdmin({QStringLiteral("restore"), dump, connInfoOf(other)}), 0);
    }
    // Into a database that holds a host, only when told.
    EXPECT_EQ(runAdmin({QStringLiteral("restore"), dump, connInfoOf(other)}), 1);
    // The restored inventory count is compared with the host file's count, since the host file is
    // what the dumped host was copied from.
    hoststub::ServerSession server(connInfoOf(other));
    EXPECT_EQ(scalar(server.admin(), QStringLiteral("SELECT count(*) FROM qv.inventory")).toInt(),
              host.scalar(QStringLiteral("SELECT count(*) FROM inventory")).toInt());
    // viewer logs in with the password look; deleting vendors must throw, as it does on the copied
    // host.
    const auto viewer = server.nativeAs(QStringLiteral("viewer"), QStringLiteral("look"));
    EXPECT_THROW(viewer->execute(QStringLiteral("DELETE FROM qv.odq_vendors")), db::DbError)
        << "the restored host lost its rights";
}
