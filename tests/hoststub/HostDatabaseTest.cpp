/*
 * Tests the SQLite host database that the HostTest fixture provides. Every field the program names
 * must have titles and a column, the log-in tables must hold the expected rows, and accounts must
 * store no plain passwords. Segregate views must filter their rows and write through to the base
 * tables, foreign keys must hold, and calibration due dates must follow hoststub::calcDueDate. The
 * fixture's rows, scalar and exec run SQL with bound values, and exec's failures arrive as
 * std::runtime_error, which the refusal checks expect. A database rebuilt from the same options
 * must match, and the file must open in the sqlite3 shell when one is installed.
 */
#include "hoststub/DueDate.h"
#include "platform/db/sqlite/EngineAccounts.h"
#include "support/HostFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Rows = QList<QVariantList>;

// The host fields the program names, by form: 7 inventory, 8 calibration,
// 9 location, 11 customers.
// clang-format off
const QMap<int, QVector<int>> kNamedFields = {
    {7, {4201, 4202, 4203, 4204, 4205, 4206, 4208, 4210, 4211, 4213, 4214, 4215, 4216, 4218,
         4222, 4223, 4225, 4228, 4229, 4231, 4232, 4233, 4234, 4235, 4240, 4242, 4243, 4244,
         4245, 4246, 4247, 4248, 4249, 4258, 4259, 4299}},
    {8, {2301, 2302, 2303, 2304, 2306, 2307, 2308, 2309, 2311, 2312, 2313, 2314, 2316, 2320,
         2321, 2322, 2323, 2324, 2326, 2329, 2330, 2331, 2333, 2334, 2339, 2341, 2342, 2350,
         2354, 2355, 2356, 2357, 2358, 2359, 2360, 2361, 2364, 2365, 2366, 2367, 2368, 2369,
         2370, 2371, 2372, 2373, 2374, 2375, 2376, 2377, 2378, 2379, 2384, 2395, 2396}},
    {9, {2802, 2803, 2804, 2805, 2815, 2816, 2826, 2827, 2828, 2829, 2830, 2831, 2832, 2833,
         2834, 2835}},
    {11, {4602}},
};
// clang-format on

const QMap<int, QPair<QString, QString>> kFormTable = {
    {7, {QStringLiteral("inventory"), QStringLiteral("I")}},
    {8, {QStringLiteral("calibration"), QStringLiteral("C")}},
    {9, {QStringLiteral("Location"), QStringLiteral("L")}},
    {11, {QStringLiteral("customers"), QStringLiteral("K")}},
};

// Double quotes make a dotted name such as LAB1.inventory a single identifier, not schema LAB1 and
// table inventory.
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

TEST_F(HostTest, EveryFieldTheProgramNamesHasATitleAndAColumn) {
    for (auto form = kNamedFields.cbegin(); form != kNamedFields.cend(); ++form) {
        // kFormTable gives the table and column letter for each form; e.g. form 7, field 4201 is
        // column I4201 of inventory.
        const auto [table, letter] = kFormTable.value(form.key());
        for (const int number : form.value()) {
            SCOPED_TRACE(
                QStringLiteral("form %1 field %2").arg(form.key()).arg(number).toStdString());
            // There must be exactly one default-desktop row per field, and all five of its texts
            // must be non-empty.
            const Rows rows = this->rows(
                QStringLiteral("SELECT title, title2, title4, title5, tooltip FROM ME2_Customiz "
                               "WHERE desktop = 'default' AND FldNum = ? AND fform = ?"),
                {QString::number(number), form.key()});
            ASSERT_EQ(rows.size(), 1);
            for (const QVariant& text : rows.first())
                EXPECT_FALSE(text.toString().isEmpty());
            EXPECT_EQ(
                scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ?"),
                       {table, letter + QString::number(number)})
                    .toInt(),
                1);
        }
    }
    // Title sets differ, and a missing third title exists to be shown as "-----".
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ME2_Customiz WHERE title = title2 "
                                    "OR title = title3 OR title = title4 OR title = title5"))
                  .toInt(),
              0);
    // A comparison with NULL is never true, so rows missing title3 do not trip the distinct-titles
    // check above.
    EXPECT_GT(scalar(QStringLiteral("SELECT count(*) FROM ME2_Customiz WHERE desktop = 'default' "
                                    "AND title3 IS NULL"))
                  .toInt(),
              0);
    // The save form fills its pick lists from these.
    for (const char* fld : {"2307", "2308", "2313", "2326", "2330", "2341"})
        EXPECT_GE(
            scalar(QStringLiteral("SELECT count(*) FROM valfield WHERE fldnum = ? AND val <> ''"),
                   {QString::fromLatin1(fld)})
                .toInt(),
            3)
            << fld;
}

TEST_F(HostTest, HoldsWhatTheLogInReads) {
    // The schema version has a lower bound of 7.
    EXPECT_GE(scalar(QStringLiteral("SELECT version FROM dbconfig")).toInt(), 7);
    // Each colour packs three byte values as first + second×256 + third×65536, and there must be
    // exactly one DEFAULT desktop row.
    EXPECT_EQ(rows(QStringLiteral("SELECT RequiredColor, DefaultColor, TitleFontColor FROM Desktop "
                                  "WHERE Desktop = 'DEFAULT'")),
              Rows({{255 + 255 * 256 + 192 * 65536, 204 + 255 * 256 + 204 * 65536, 128 * 65536}}));
    // The comparison is of an ordered list, so both rows must come back in this order and with
    // this casing.
    EXPECT_EQ(rows(QStringLiteral("SELECT dayOfWeek FROM nonworkdays")),
              Rows({{QStringLiteral("saturday")}, {QStringLiteral("Sunday")}}));

    for (const hoststub::DemoUser& u : users()) {
        SCOPED_TRACE(u.uid.toStdString());
        // userlist is looked up by the upper-cased uid; users flagged as having no row must have
        // none.
        const Rows row =
            rows(QStringLiteral("SELECT name, I4240, qvlevel FROM userlist WHERE qvuser = ?"),
                 {u.uid.toUpper()});
        if (!u.hasUserRow) {
            EXPECT_TRUE(row.isEmpty());
            continue;
        }
        ASSERT_EQ(row.size(), 1);
        // A null name in the demo list must be NULL in the table, not an empty string.
        EXPECT_EQ(row.first()[0], u.name.isNull() ? QVariant() : QVariant(u.name));
        EXPECT_EQ(row.first()[1].toString(), u.segregate);
        EXPECT_EQ(row.first()[2].toString(), u.level);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT lastDesktop FROM desktoplast WHERE duser = ?"),
                     {QString::fromLatin1(hoststub::kDemoUid)}),
              QVariant(QStringLiteral("default")));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name LIKE 'ODQ%'")).toInt(),
        0)
        << "the program creates its own tables";
}

TEST_F(HostTest, AccountsKeepNoPasswordsAndRejectWrongOnes) {
    const Rows accounts = rows(QStringLiteral("SELECT * FROM sys_engine_users"));
    // There is one engine account per demo user.
    ASSERT_EQ(accounts.size(), users().size());
    for (const hoststub::DemoUser& u : users()) {
        SCOPED_TRACE(u.uid.toStdString());
        // No column of any account may equal a plain password.
        for (const QVariantList& account : accounts)
            for (const QVariant& value : account)
                EXPECT_NE(value.toString(), u.password);
        EXPECT_NE(u.password.toLower(), u.uid.toLower());
        EXPECT_EQ(u.password, u.password.toLower());
        QString canonical;
        // A log-in with the lower-cased uid is accepted, and canonical comes back as the uid's own
        // spelling. One extra character in the password is rejected, with no canonical name asked
        // for.
        EXPECT_EQ(db::sqlite::authenticate(raw(), u.uid.toLower(), u.password, &canonical),
                  db::sqlite::AuthResult::Accepted);
        EXPECT_EQ(canonical, u.uid);
        EXPECT_EQ(db::sqlite::authenticate(raw(), u.uid, u.password + QLatin1Char('x'), nullptr),
                  db::sqlite::AuthResult::Rejected);
    }
}

// The queries of a segregate count only its own and the shared items.
TEST_F(HostTest, SegregateViewsShowOnlyTheirSegregateAndTheSharedOne) {
    for (const QString& seg : hoststub::segregatesWithViews()) {
        SCOPED_TRACE(seg.toStdString());
        // STD is always visible beside the segregate; upper() in the condition lets a lower-case
        // std item count as well.
        const QVariantList visible = {seg, QStringLiteral("STD")};
        const QString inSeg = QStringLiteral("upper(i.I4240) IN (?, ?)");
        // count puts the condition in place of %1 and binds the segregate and STD to its two
        // placeholders.
        const auto count = [&](const QString& sql) {
            return scalar(sql.arg(inSeg), visible).toInt();
        };
        const int items = count(QStringLiteral("SELECT count(*) FROM inventory AS i WHERE %1"));
        EXPECT_GT(items, 0);
        // The view must hold exactly the visible items, and the next check shows it holds none
        // outside them.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1")
                             .arg(quoted(seg + QStringLiteral(".inventory"))))
                      .toInt(),
                  items);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1 AS i WHERE NOT (%2)")
                             .arg(quoted(seg + QStringLiteral(".inventory")), inSeg),
                         visible)
                      .toInt(),
                  0);
        // The calibration and Location views follow their items: each count equals the base rows
        // joined to visible items.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1")
                             .arg(quoted(seg + QStringLiteral(".calibration"))))
                      .toInt(),
                  count(QStringLiteral("SELECT count(*) FROM calibration AS c JOIN inventory AS i "
                                       "ON i.mtag = c.mtag WHERE %1")));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1")
                             .arg(quoted(seg + QStringLiteral(".Location"))))
                      .toInt(),
                  count(QStringLiteral("SELECT count(*) FROM Location AS l JOIN inventory AS i "
                                       "ON i.mtag = l.Mtag WHERE %1")));
        // The customers view holds one row per distinct customer of the visible items.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT count(*) FROM %1")
                       .arg(quoted(seg + QStringLiteral(".customers"))))
                .toInt(),
            count(QStringLiteral("SELECT count(DISTINCT i.Ktag) FROM inventory AS i WHERE %1")));
    }
    // The lower-case 'std' item is shared too.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM \"LAB2.inventory\" WHERE I4201 = 'STD-0002'"))
            .toInt(),
        1);
    // LAB2 does not see LAB1's items.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM \"LAB2.inventory\" WHERE I4201 = 'L1-0001'"))
            .toInt(),
        0);
}

TEST_F(HostTest, SegregateViewsWriteThroughToTheTables) {
    // The mtag values are looked up by asset number, since they differ between data sets built
    // with other options, as a later test shows.
    const QString lab1Item =
        scalar(QStringLiteral("SELECT mtag FROM inventory WHERE I4201 = 'L1-0001'")).toString();
    const QString lab2Item =
        scalar(QStringLiteral("SELECT mtag FROM inventory WHERE I4201 = 'L2-0001'")).toString();

    // Both items are named, but only the LAB1 one is in the view, so only it becomes Out.
    exec(QStringLiteral("UPDATE \"LAB1.inventory\" SET I4225 = 'Out' WHERE mtag IN (?, ?)"),
         {lab1Item, lab2Item});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT I4201, I4225 FROM inventory WHERE I4225 = 'Out' ORDER BY I4201")),
              Rows({{QStringLiteral("L1-0001"), QStringLiteral("Out")}}));

    // A calibration inserted through the view lands in the base table.
    exec(QStringLiteral("INSERT INTO \"LAB1.calibration\" (ctag, mtag, C2301, C2323, Cdsrc) "
                        "VALUES ('L1-0001:1', ?, '2024-03-15', 'Y', 'ODQ')"),
         {lab1Item});
    EXPECT_EQ(scalar(QStringLiteral("SELECT mtag FROM calibration WHERE ctag = 'L1-0001:1'")),
              QVariant(lab1Item));

    // Deleting through the Location view removes the base rows.
    exec(QStringLiteral("DELETE FROM \"LAB1.Location\" WHERE Mtag = ?"), {lab1Item});
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM Location WHERE Mtag = ?"), {lab1Item}).toInt(),
        0);

    // Writing another segregate's item through a view is refused.
    EXPECT_THROW(
        exec(QStringLiteral("INSERT INTO \"LAB1.calibration\" (ctag, mtag) VALUES ('x:1', ?)"),
             {lab2Item}),
        std::runtime_error);
    // Moving a LAB1 item to LAB2 through the view is refused, and so is inserting an item marked
    // LAB2.
    EXPECT_THROW(exec(QStringLiteral("UPDATE \"LAB1.inventory\" SET I4240 = 'LAB2' WHERE mtag = ?"),
                      {lab1Item}),
                 std::runtime_error);
    EXPECT_THROW(
        exec(QStringLiteral(
            "INSERT INTO \"LAB1.inventory\" (mtag, I4201, I4240) VALUES ('m1', 'N-1', 'LAB2')")),
        std::runtime_error);
    // An item inserted without a segregate gets the view's own, LAB1.
    exec(QStringLiteral("INSERT INTO \"LAB1.inventory\" (mtag, I4201) VALUES ('m2', 'N-2')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT I4240 FROM inventory WHERE mtag = 'm2'")),
              QVariant(QStringLiteral("LAB1")));
}

TEST_F(HostTest, ForeignKeysRejectOrphans) {
    // A calibration for an unknown item and an unknown customer on an item are both refused, and
    // so is deleting L1-0001.
    EXPECT_THROW(exec(QStringLiteral(
                     "INSERT INTO calibration (ctag, mtag) VALUES ('orphan:1', 'no such item')")),
                 std::runtime_error);
    EXPECT_THROW(exec(QStringLiteral(
                     "UPDATE inventory SET Ktag = 'no such customer' WHERE I4201 = 'L1-0001'")),
                 std::runtime_error);
    EXPECT_THROW(exec(QStringLiteral("DELETE FROM inventory WHERE I4201 = 'L1-0001'")),
                 std::runtime_error);
}

TEST_F(HostTest, CalibrationHistoryFollowsTheDueDateRule) {
    // One current record per calibrated item, and every due date is what the
    // host procedure would give for its calibration date.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM (SELECT mtag FROM calibration WHERE C2339 = 1 "
                              "GROUP BY mtag HAVING count(*) <> 1)"))
            .toInt(),
        0);
    // Every calibrated item has a current record (C2339 = 1); with the check above, it has exactly
    // one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT mtag) FROM calibration")),
              scalar(QStringLiteral("SELECT count(*) FROM calibration WHERE C2339 = 1")));
    // The interval is I4259 when I4258 is 'Y', else I4229. Each stored due date C2303 must equal
    // calcDueDate applied to the calibration date C2301, I4228 and that interval.
    const Rows history =
        rows(QStringLiteral("SELECT i.I4201, c.C2301, c.C2303, i.I4228, CASE WHEN i.I4258 = 'Y' "
                            "THEN i.I4259 ELSE i.I4229 END "
                            "FROM calibration AS c JOIN inventory AS i ON i.mtag = c.mtag"));
    ASSERT_FALSE(history.isEmpty());
    for (const QVariantList& r : history) {
        const hoststub::DueDate due = hoststub::calcDueDate(
            hoststub::parseHostDate(r[1].toString()), r[3].toString(), r[4].toInt());
        EXPECT_EQ(r[2].toString(), due.date.toString(Qt::ISODate)) << r[0].toString().toStdString();
    }

    // The landmark items sit where tests expect them around the reference date (2024-03-15).
    const auto currentDue = [&](const char* asset) {
        return scalar(
            QStringLiteral(
                "SELECT C2303 FROM calibration AS c JOIN inventory AS i ON i.mtag = c.mtag "
                "WHERE c.C2339 = 1 AND i.I4201 = ?"),
            {QString::fromUtf8(asset)});
    };
    // Against 2024-03-15, L1-0001 is due in five days, L1-0002 has been overdue for a month and
    // L1-0003 is due a month later.
    EXPECT_EQ(currentDue("L1-0001"), QVariant(QStringLiteral("2024-03-20")));
    EXPECT_EQ(currentDue("L1-0002"), QVariant(QStringLiteral("2024-02-14")));
    EXPECT_EQ(currentDue("L1-0003"), QVariant(QStringLiteral("2024-04-15")));
    // L1-0005 has no current due date (no row or NULL), and L1-0008 has no calibration at all.
    EXPECT_EQ(currentDue("L1-0005"), QVariant());
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT count(*) FROM calibration AS c JOIN inventory AS i ON i.mtag = c.mtag "
                   "WHERE i.I4201 = 'L1-0008'"))
            .toInt(),
        0);
    // assetlist gives each landmark asset its segregate.
    for (const hoststub::DemoAsset& a : hoststub::landmarkAssets())
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT I4240 FROM assetlist WHERE I4201 = ?"), {a.assetNumber}),
            QVariant(a.segregate))
            << a.assetNumber.toStdString();
}

TEST_F(HostTest, SameOptionsGiveTheSameData) {
    QTemporaryDir temp;
    const QString again = temp.filePath(QStringLiteral("again.db"));
    // The same options rebuild the database in a separate file.
    const hoststub::HostSummary summary = hoststub::createHostDatabase(again, hostOptions());
    EXPECT_EQ(summary.items, hostOptions().itemCount);
    exec(QStringLiteral("ATTACH DATABASE ? AS again"), {again});
    // EXCEPT yields the rows of main that are absent from again, so zero means every row of main
    // is reproduced.
    for (const char* table :
         {"inventory", "calibration", "Location", "customers", "ME2_Customiz", "userlist"})
        EXPECT_EQ(
            scalar(QStringLiteral(
                       "SELECT count(*) FROM (SELECT * FROM main.%1 EXCEPT SELECT * FROM again.%1)")
                       .arg(QLatin1String(table)))
                .toInt(),
            0)
            << table;
    // The database is detached before its file is rebuilt below, then attached again.
    exec(QStringLiteral("DETACH DATABASE again"));

    hoststub::HostOptions few = hostOptions();
    few.itemCount = 3;
    few.seed = 7;
    // Three items with seed 7 give asset numbers L1-0001 to L1-0003, in insertion order.
    EXPECT_EQ(hoststub::createHostDatabase(again, few).items, 3);
    exec(QStringLiteral("ATTACH DATABASE ? AS again"), {again});
    EXPECT_EQ(rows(QStringLiteral("SELECT I4201 FROM again.inventory ORDER BY rowid")),
              Rows({{QStringLiteral("L1-0001")},
                    {QStringLiteral("L1-0002")},
                    {QStringLiteral("L1-0003")}}));
    // The same asset number gets a different mtag under the other options.
    EXPECT_NE(scalar(QStringLiteral("SELECT mtag FROM again.inventory WHERE I4201 = 'L1-0001'")),
              scalar(QStringLiteral("SELECT mtag FROM main.inventory WHERE I4201 = 'L1-0001'")));
}

TEST_F(HostTest, OpensInTheSqliteShell) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // GTEST_SKIP returns from the test at once.
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    QProcess p;
    // .tables is passed as the shell's command, so the shell lists the names and exits.
    p.start(shell, {databasePath(), QStringLiteral(".tables")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList listed =
        QString::fromUtf8(p.readAllStandardOutput())
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Views with a dot in their name must be listed as one name.
    for (const char* name :
         {"userlist", "dbconfig", "Desktop", "desktoplast", "ME2_Customiz", "valfield",
          "nonworkdays", "assetlist", "inventory", "calibration", "customers", "Location",
          "LAB1.inventory", "LAB2.calibration", "STD.customers", "LAB1.Location"})
        EXPECT_TRUE(listed.contains(QString::fromLatin1(name))) << name;
}

} // namespace
