// The administration tool on a host file: users, backup and restore while a
// workstation works, and the values the copy checks compare.

#include "admin/Backup.h"
#include "admin/Checksums.h"
#include "admin/Users.h"
#include "hoststub/Host.h"
#include "hoststub/PostgresRights.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "support/HostFixture.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds the connection text the host fixture uses for a given uid and password.
QString login(const QString& uid, const QString& password) {
    return HostFixture::connectionText(uid, password);
}

// Reports whether a new connection opens with these credentials. Only db::DbError counts as a
// refusal and yields false; any other exception escapes and fails the test. The connection lives
// only for this call.
bool logsIn(const QString& uid, const QString& password) {
    db::Connection c;
    try {
        c.open(login(uid, password));
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace

// Each pair in same must reduce to one form, so that a row read from the host file and the same
// row read from a server compare equal. A double 12.5 matches the server text "12.5000", and a
// qlonglong 12 matches "12.0000". A QDate matches its ISO text, and a date with a midnight time
// matches the bare date. A timestamp with one fractional digit matches the same time padded to
// milliseconds.
TEST(AdminValues, OneFormPerValueWhicheverEngineItCameFrom) {
    using admin::ValueKind;
    const struct {
        ValueKind kind;
        QVariant fromFile;
        QVariant fromServer;
    } same[] = {
        {ValueKind::Number, QVariant(12.5), QVariant(QStringLiteral("12.5000"))},
        {ValueKind::Number, QVariant(qlonglong(12)), QVariant(QStringLiteral("12.0000"))},
        {ValueKind::Number, QVariant(12.0), QVariant(QStringLiteral("12"))},
        {ValueKind::Number, QVariant(0.30000000000000004),
         QVariant(QStringLiteral("0.30000000000000004"))},
        {ValueKind::Number, QVariant(-3.25), QVariant(QStringLiteral("-3.2500"))},
        {ValueKind::Date, QVariant(QStringLiteral("2024-03-15")), QVariant(QDate(2024, 3, 15))},
        {ValueKind::Date, QVariant(QStringLiteral("2024-03-15 00:00:00")),
         QVariant(QStringLiteral("2024-03-15"))},
        {ValueKind::Timestamp, QVariant(QStringLiteral("2024-03-15 10:20:30.123")),
         QVariant(QStringLiteral("2024-03-15 10:20:30.123"))},
        {ValueKind::Timestamp, QVariant(QStringLiteral("2024-03-15 10:20:30")),
         QVariant(QStringLiteral("2024-03-15 10:20:30"))},
        {ValueKind::Timestamp, QVariant(QStringLiteral("2024-03-15 10:20:30.1")),
         QVariant(QStringLiteral("2024-03-15 10:20:30.100"))},
        {ValueKind::Text, QVariant(QStringLiteral("O'Brien ")),
         QVariant(QStringLiteral("O'Brien "))},
    };
    // Both sides are printed on failure, so the mismatching pair can be identified.
    for (const auto& c : same)
        EXPECT_EQ(admin::canonicalValue(c.kind, c.fromFile),
                  admin::canonicalValue(c.kind, c.fromServer))
            << c.fromFile.toString().toStdString() << " / "
            << c.fromServer.toString().toStdString();

    // These pairs must stay distinct. 12.34567 against "12.3457" shows that rounding to four
    // places changes a number. Text compares by case and by trailing blanks, one millisecond
    // counts, and a date carrying 10:00 is not the bare date.
    const struct {
        ValueKind kind;
        QVariant a;
        QVariant b;
    } differ[] = {
        // A value the server rounded is a different value.
        {ValueKind::Number, QVariant(12.34567), QVariant(QStringLiteral("12.3457"))},
        {ValueKind::Text, QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("ABC"))},
        {ValueKind::Text, QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("abc "))},
        {ValueKind::Timestamp, QVariant(QStringLiteral("2024-03-15 10:20:30.123")),
         QVariant(QStringLiteral("2024-03-15 10:20:30.124"))},
        {ValueKind::Date, QVariant(QStringLiteral("2024-03-15 10:00:00")),
         QVariant(QStringLiteral("2024-03-15"))},
    };
    for (const auto& c : differ)
        EXPECT_NE(admin::canonicalValue(c.kind, c.a), admin::canonicalValue(c.kind, c.b))
            << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
}

TEST(AdminValues, ANullIsNeitherEmptyTextNorTheWordNull) {
    // Checksums one row in a fresh summer; values and nulls are parallel lists with one flag per
    // value.
    const auto sumOf = [](const QStringList& values, const QVector<bool>& nulls) {
        admin::RowSummer s;
        s.add(values, nulls);
        return s.checksum();
    };
    // A null must sum differently from an empty string and from the text "N". Values must also be
    // delimited, so "ab","c" differs from "a","bc".
    const QString null = sumOf({QString()}, {true});
    EXPECT_NE(null, sumOf({QString()}, {false}));
    EXPECT_NE(null, sumOf({QStringLiteral("N")}, {false}));
    // Values do not run into each other.
    EXPECT_NE(sumOf({QStringLiteral("ab"), QStringLiteral("c")}, {false, false}),
              sumOf({QStringLiteral("a"), QStringLiteral("bc")}, {false, false}));

    // Rows combine independently of order: adding 1 then 2 gives the same checksum as 2 then 1.
    // rows() counts one per add call, giving 2 here.
    admin::RowSummer forward, backward;
    forward.add({QStringLiteral("1")}, {false});
    forward.add({QStringLiteral("2")}, {false});
    backward.add({QStringLiteral("2")}, {false});
    backward.add({QStringLiteral("1")}, {false});
    EXPECT_EQ(forward.checksum(), backward.checksum());
    EXPECT_EQ(forward.rows(), 2);
}

TEST(AdminValues, UserValuesThatWouldBreakALogInAreRefused) {
    // An empty problem string means accepted. Refused user ids include empty, digit-first, blank,
    // semicolon, quote and 31-character values. A level of 0 or 42 passes, while -1, 100, a
    // fraction or letters fail.
    EXPECT_TRUE(admin::userIdProblem(QStringLiteral("lab3tech")).isEmpty());
    for (const char* bad :
         {"", "3lab", "a b", "a;pwd=x", "o'neil", "abcdefghijklmnopqrstuvwxyz12345"})
        EXPECT_FALSE(admin::userIdProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_TRUE(admin::levelProblem(QStringLiteral("0")).isEmpty());
    EXPECT_TRUE(admin::levelProblem(QStringLiteral("42")).isEmpty());
    for (const char* bad : {"", "-1", "100", "x", "1.5"})
        EXPECT_FALSE(admin::levelProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    // Passwords are refused when empty, when holding a semicolon, or when beginning or ending with
    // a blank.
    EXPECT_TRUE(admin::passwordProblem(QStringLiteral("s3cret!")).isEmpty());
    for (const char* bad : {"", "a;b", " lead", "trail "})
        EXPECT_FALSE(admin::passwordProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    // A segregate holding a quote is refused.
    EXPECT_FALSE(admin::segregateProblem(QStringLiteral("LAB'1")).isEmpty());
}

// "00", " 0", empty and "x" do not write, while "1", "5", " 4 " and even "9x" do.
TEST(AdminValues, OnlyALevelAboveZeroWrites) {
    const struct {
        const char* level;
        bool writes;
    } cases[] = {{"0", false}, {"00", false}, {" 0", false}, {"", false}, {"x", false},
                 {"1", true},  {"5", true},   {" 4 ", true}, {"9x", true}};
    for (const auto& c : cases)
        EXPECT_EQ(hoststub::pg::levelWrites(QString::fromLatin1(c.level)), c.writes) << c.level;
}

// The helpers used below (databasePath, dir, rows, scalar, exec, closeRaw) come from HostTest.
class AdminFile : public HostTest {};

// Walks one user through adding, a duplicate add, a level change, a password change and removal.
// Each step is checked by a log-in attempt and by the userlist row.
TEST_F(AdminFile, UsersAreAddedChangedAndRemoved) {
    const QString file = databasePath();
    admin::NewUser user;
    user.uid = QStringLiteral("lab3tech");
    user.name = QStringLiteral("Lee Three");
    user.segregate = QStringLiteral("lab3");
    user.level = QStringLiteral("2");
    admin::file::addUser(file, user, QStringLiteral("three"));
    EXPECT_TRUE(logsIn(QStringLiteral("lab3tech"), QStringLiteral("three")));
    // The uid is stored as given, the segregate "lab3" is read back upper-cased as "LAB3" in
    // I4240, and the level is stored as the text "2".
    ASSERT_EQ(rows(QStringLiteral("SELECT name, I4240, qvlevel FROM userlist WHERE qvuser = "
                                  "'lab3tech'"))
                  .size(),
              1);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name, I4240, qvlevel FROM userlist WHERE qvuser = "
                            "'lab3tech'"))
            .first(),
        (QVariantList{QStringLiteral("Lee Three"), QStringLiteral("LAB3"), QStringLiteral("2")}));
    // The new segregate's views came with it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"LAB3.inventory\"")).toInt(),
              scalar(QStringLiteral("SELECT count(*) FROM inventory WHERE I4240 = 'STD'")).toInt());
    // A second add of the same uid throws HostError and leaves the first password working.
    EXPECT_THROW(admin::file::addUser(file, user, QStringLiteral("again")), hoststub::HostError);
    EXPECT_TRUE(logsIn(QStringLiteral("lab3tech"), QStringLiteral("three")));

    closeRaw();
    // The uid is given upper-cased and still finds lab3tech. The pair leaves the segregate
    // unchanged (nullopt) and sets the level to "0".
    admin::file::setUser(file, QStringLiteral("LAB3TECH"), {std::nullopt, QStringLiteral("0")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT qvlevel FROM userlist WHERE qvuser = 'lab3tech'")),
              QVariant(QStringLiteral("0")));
    closeRaw();
    // After setPassword the old password is refused and the new one accepted. removeUser then ends
    // the log-in and deletes the userlist row, leaving a count of 0.
    admin::file::setPassword(file, QStringLiteral("lab3tech"), QStringLiteral("new-three"));
    EXPECT_FALSE(logsIn(QStringLiteral("lab3tech"), QStringLiteral("three")));
    EXPECT_TRUE(logsIn(QStringLiteral("lab3tech"), QStringLiteral("new-three")));
    admin::file::removeUser(file, QStringLiteral("lab3tech"));
    EXPECT_FALSE(logsIn(QStringLiteral("lab3tech"), QStringLiteral("new-three")));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM userlist WHERE qvuser = 'lab3tech'")).toInt(),
        0);
}

// The system manager qv can be neither removed nor given a segregate, and an unknown uid cannot be
// removed. The viewer user still logs in afterwards.
TEST_F(AdminFile, TheSystemManagerIsNeitherRemovedNorRestricted) {
    EXPECT_THROW(admin::file::removeUser(databasePath(), QStringLiteral("qv")),
                 hoststub::HostError);
    EXPECT_THROW(admin::file::setUser(databasePath(), QStringLiteral("QV"),
                                      {QStringLiteral("LAB1"), std::nullopt}),
                 hoststub::HostError);
    EXPECT_THROW(admin::file::removeUser(databasePath(), QStringLiteral("nobody")),
                 hoststub::HostError);
    EXPECT_TRUE(logsIn(QStringLiteral("viewer"), QStringLiteral("look")));
    // setPassword on a path that does not exist must throw rather than create a file there, so
    // absence is checked both before and after the call.
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("/missing.db")));
    EXPECT_THROW(admin::file::setPassword(dir() + QStringLiteral("/missing.db"),
                                          QStringLiteral("demo"), QStringLiteral("x")),
                 hoststub::HostError);
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("/missing.db")))
        << "a mistyped host file was made";
}

TEST_F(AdminFile, BackupAndRestoreRoundTripWhileAWorkstationReads) {
    closeRaw();
    db::Connection reader;
    reader.open(HostFixture::connectionText(QStringLiteral("demo")));
    // The reader's transaction stays open across backupFile and is committed only afterwards, so
    // the backup is made while a workstation is reading.
    reader.beginTrans();
    const int items =
        reader.openRecordset(QStringLiteral("Select count(*) from qv.inventory")).value(0).toInt();
    ASSERT_GT(items, 0);

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString backup = out.filePath(QStringLiteral("host-backup.db"));
    const admin::BackupResult made = admin::backupFile(databasePath(), backup, false);
    reader.commitTrans();
    int inventory = -1;
    // inventory stays -1 if the backup's counts do not list it, which then fails the comparison
    // with the reader's count.
    for (const admin::TableCount& c : made.counts)
        if (c.table == QLatin1String("inventory"))
            inventory = int(c.rows);
    EXPECT_EQ(inventory, items);

    // A workstation goes on working; the backup keeps the moment it was made.
    exec(QStringLiteral("DELETE FROM Location"));
    closeRaw();
    const QString restored = out.filePath(QStringLiteral("restored.db"));
    const admin::BackupResult back = admin::restoreFile(backup, restored, false);
    // The restore reports the same tables, in the same order, with the same row counts as the
    // backup. The Location rows deleted from the live file therefore come back in the restored
    // copy.
    ASSERT_EQ(back.counts.size(), made.counts.size());
    for (int i = 0; i < made.counts.size(); ++i) {
        EXPECT_EQ(back.counts[i].table, made.counts[i].table);
        EXPECT_EQ(back.counts[i].rows, made.counts[i].rows) << made.counts[i].table.toStdString();
    }

    // Nothing is written over unasked.
    const QByteArray before = [&] {
        // The backup's bytes, or empty if it cannot be read, kept to prove that the refused calls
        // below leave it untouched.
        QFile f(backup);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // With the last argument false, backing up onto an existing file and restoring onto an
    // existing file both throw HostError.
    EXPECT_THROW(admin::backupFile(databasePath(), backup, false), hoststub::HostError);
    EXPECT_THROW(admin::restoreFile(backup, restored, false), hoststub::HostError);
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // Checking the restored file yields one entry per table counted in the backup.
    EXPECT_EQ(admin::checkHostFile(restored).size(), made.counts.size());
}

TEST_F(AdminFile, ADamagedBackupIsNotRestored) {
    closeRaw();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString broken = out.filePath(QStringLiteral("broken.db"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 8192 'x' bytes cannot be read as a database, so the restore must throw. The target must
        // then be either absent or empty.
        f.write(QByteArray(8192, 'x'));
    }
    const QString target = out.filePath(QStringLiteral("target.db"));
    EXPECT_THROW(admin::restoreFile(broken, target, false), hoststub::HostError);
    EXPECT_FALSE(QFile::exists(target) && QFileInfo(target).size() > 0);
}
