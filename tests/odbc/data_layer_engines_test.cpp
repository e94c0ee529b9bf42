// The data layer behaves alike on the embedded host and on a PostgreSQL host
// holding the same rows: counts, transactions, types, parameters and errors.

#include "PgHost.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/GuardedWrite.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportRun.h"
#include "platform/report/ReportTemplate.h"
#include "schema/OwnTables.h"
#include "support/DbTestUtil.h"
#include "support/OwnTablesSeed.h"

#include <QDir>

using namespace db;
using testutil::errorOf;
using testutil::scalar;

namespace {

// Hands out a connection as a given user on the engine named by the test's parameter.
class OnEachEngine : public OnEachEngineTest {
protected:
    std::unique_ptr<Connection> as(const char* uid) {
        return onServer() ? server(QString::fromLatin1(uid)) : embedded(QString::fromLatin1(uid));
    }
};

// Takes two parameters, vTag then Name; the remaining columns are fixed, and inserting a vTag that
// already exists is refused, as the refusal test shows.
const QString kVendorInsert = QStringLiteral(
    "insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, PostalCode, VendorActive) "
    "values (?, ?, '1 Road', 'Town', 'ST', '00000', 1)");

} // namespace

// Each test runs once per engine, with the parameter set to embedded or server.
INSTANTIATE_TEST_SUITE_P(Engines, OnEachEngine, ::testing::Values("embedded", "server"));

TEST_P(OnEachEngine, ABatchCountsTheRowsOfEachStatement) {
    const auto c = as(hoststub::kDemoUid);
    // Three statements in one text. The counts come back per statement, and rowsAffected equals
    // the last statement's 1, not the sum.
    const ExecOutcome out = c->run(
        QStringLiteral("update qv.ODQ_WorkOrders set Notes = 'x' where WorkOrderStatus = 'OPEN';\n"
                       "delete from qv.ODQ_WorkOrders where WorkOrderNumber = 'none';\n"
                       "update qv.ODQ_Vendors set City = City where vTag = '%1'")
            .arg(QString::fromLatin1(ownseed::kAcme)));
    ASSERT_EQ(out.statementRowsAffected.size(), 3);
    EXPECT_GT(out.statementRowsAffected[0], 1);
    EXPECT_EQ(out.statementRowsAffected[1], 0);
    EXPECT_EQ(out.statementRowsAffected[2], 1);
    EXPECT_EQ(out.rowsAffected, 1);
}

// A second user's connection sees only what the first committed: the rolled-back insert counts 0
// there and the committed one counts 1.
TEST_P(OnEachEngine, RolledBackWorkLeavesNoTraceAndCommittedWorkIsSeenElsewhere) {
    const auto c = as(hoststub::kDemoUid);
    const auto other = as(hoststub::kLab1Uid);
    const QString count = QStringLiteral("select count(*) from ODQ_Vendors where Name like 'Tx%'");
    c->beginTrans();
    c->execute(kVendorInsert, {QStringLiteral("{T1}"), QStringLiteral("Tx one")});
    c->rollbackTrans();
    EXPECT_EQ(scalar(*other, count).toInt(), 0);
    c->beginTrans();
    c->execute(kVendorInsert, {QStringLiteral("{T2}"), QStringLiteral("Tx two")});
    c->commitTrans();
    EXPECT_EQ(scalar(*other, count).toInt(), 1);
}

// Each value comes back as its column's kind on both engines: ShipDate as a QDate and CreditCard
// as a Bool, not as plain text or a number.
TEST_P(OnEachEngine, FieldsCarryTheTypesOfTheirColumns) {
    const auto c = as(hoststub::kDemoUid);
    Recordset rs = c->openRecordset(
        QStringLiteral("select ShipDate, QuotedCost, CreditCard, WorkOrderNumber, AvgTimeGone "
                       "from ODQ_WorkOrders w join ODQ_Vendors v on v.vTag = w.vTag "
                       "where WorkOrderNumber = 'WO-0900'"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value(QStringLiteral("ShipDate")).metaType().id(), QMetaType::QDate);
    // QuotedCost compares equal to 150.0 and AvgTimeGone to 10, whatever width each engine
    // returns.
    EXPECT_EQ(rs.value(QStringLiteral("QuotedCost")).toDouble(), 150.0);
    EXPECT_EQ(rs.value(QStringLiteral("CreditCard")).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(rs.value(QStringLiteral("CreditCard")).toBool());
    EXPECT_EQ(rs.value(QStringLiteral("WorkOrderNumber")).toString(), QStringLiteral("WO-0900"));
    EXPECT_EQ(rs.value(QStringLiteral("AvgTimeGone")).toInt(), 10);
}

// The Name holds a quote and an ampersand and is passed as a parameter; a literal with doubled
// quotes and different letter case still finds it.
TEST_P(OnEachEngine, ParametersAndTextCompareWithoutRegardToCase) {
    const auto c = as(hoststub::kDemoUid);
    c->execute(kVendorInsert, {QStringLiteral("{P1}"), QStringLiteral("O'Hara & Sons")});
    EXPECT_EQ(scalar(*c, QStringLiteral("select vTag from ODQ_Vendors where Name = 'o''hara & "
                                        "SONS' and Name like 'O''H%'"))
                  .toString(),
              QStringLiteral("{P1}"));
    // '{p1}' finds the row stored as '{P1}'; a null QVariant writes NULL, and 2024-02-29 is stored
    // and read back as that date.
    EXPECT_EQ(c->execute(QStringLiteral("update ODQ_Vendors set ContractNumber = ?, "
                                        "ContractStart = ? where vTag = ?"),
                         {QVariant(), QDate(2024, 2, 29), QStringLiteral("{p1}")}),
              1);
    Recordset rs = c->openRecordset(QStringLiteral(
        "select ContractNumber, ContractStart from ODQ_Vendors where vTag = '{P1}'"));
    EXPECT_TRUE(rs.value(0).isNull());
    EXPECT_EQ(rs.value(1).toDate(), QDate(2024, 2, 29));
}

// Four different refusals all surface as StatementRejected on both engines: a duplicate vTag, a
// missing table, a non-manager's CREATE TABLE and an item moved to another segregate.
TEST_P(OnEachEngine, RefusalsCarryTheStatementError) {
    const auto c = as(hoststub::kDemoUid);
    EXPECT_EQ(errorOf([&] {
                  c->execute(kVendorInsert,
                             {QString::fromLatin1(ownseed::kAcme), QStringLiteral("Twice")});
              }),
              err::StatementRejected);
    EXPECT_EQ(errorOf([&] { c->execute(QStringLiteral("select * from no_such_table")); }),
              err::StatementRejected);
    // Only the system manager changes tables.
    EXPECT_EQ(errorOf([&] { c->execute(QStringLiteral("create table ODQ_Mine (a int)")); }),
              err::StatementRejected);
    // A segregate's user cannot put an item into another segregate.
    const auto lab1 = as(hoststub::kLab1Uid);
    EXPECT_EQ(errorOf([&] {
                  lab1->execute(QStringLiteral("update LAB1.inventory set I4240 = 'LAB2' where "
                                               "I4240 = 'LAB1'"));
              }),
              err::StatementRejected);
}

// After each call, params[5] holds the due date and params[7] the return code. The date goes in as
// text in either separator form or as a QDate, and the type in either case. One month from
// 2024-01-31 gives 2024-02-29, one year from 2024-02-29 gives 2025-02-28, and every non-zero rtn
// comes with an empty due date.
TEST_P(OnEachEngine, TheDueDateProcedureFollowsTheSameRule) {
    const auto c = as(hoststub::kDemoUid);
    using db::ParamDirection;
    using db::ParamType;
    const struct {
        QVariant caldate;
        const char* type;
        int interval;
        const char* due;
        int rtn;
    } cases[] = {
        {QStringLiteral("2024-01-31"), "M", 1, "2024-02-29", 0},
        {QDate(2024, 2, 29), "y", 1, "2025-02-28", 0},
        {QStringLiteral("2024/03/15"), "W", 2, "2024-03-29", 0},
        {QStringLiteral("2024-03-15"), "D", 10, "2024-03-25", 0},
        {QStringLiteral("2024-03-15"), "N", 0, "", 0},
        {QStringLiteral("2024-02-30"), "D", 1, "", 1},
        {QStringLiteral("2024-03-15"), "X", 1, "", 2},
        {QStringLiteral("2024-03-15"), "M", 0, "", 3},
        {QStringLiteral("9999-06-01"), "Y", 1, "", 4},
    };
    for (const auto& k : cases) {
        // Inputs carry their widths; outputs start empty, and callProcedure fills them in place.
        QVector<db::Parameter> params{
            {QStringLiteral("caldate"), ParamType::Char, ParamDirection::Input, 10, k.caldate},
            {QStringLiteral("caltime"), ParamType::Char, ParamDirection::Input, 8,
             QStringLiteral("10:30")},
            {QStringLiteral("passfail"), ParamType::Char, ParamDirection::Input, 1,
             QStringLiteral("y")},
            {QStringLiteral("inttype"), ParamType::Char, ParamDirection::Input, 1,
             QString::fromLatin1(k.type)},
            {QStringLiteral("interval"), ParamType::Integer, ParamDirection::Input, 0, k.interval},
            {QStringLiteral("duedate"), ParamType::Char, ParamDirection::Output, 10, {}},
            {QStringLiteral("duetime"), ParamType::Char, ParamDirection::Output, 8, {}},
            {QStringLiteral("rtn"), ParamType::Integer, ParamDirection::Output, 0, {}},
        };
        c->callProcedure(QStringLiteral("qv.qv_calc_due_date"), params);
        const QString what = k.caldate.toString() + QLatin1Char(' ') + QLatin1String(k.type);
        // Trimmed, so trailing spaces in the 10-character output do not count against the expected
        // date.
        EXPECT_EQ(params[5].value.toString().trimmed(), QString::fromLatin1(k.due))
            << what.toStdString();
        EXPECT_EQ(params[7].value.toInt(), k.rtn) << what.toStdString();
    }
}

// The start-up's offer of the work orders' indexes reads them from the
// catalogue; making them again changes nothing, and only the system manager
// may make them.
TEST_P(OnEachEngine, TheWorkOrdersIndexesAreInTheCatalogueAndMadeOnlyByTheManager) {
    // The manager runs every index statement first, so the catalogue check below finds them
    // whether or not the host already had them.
    const auto manager = as(hoststub::kSystemManagerUid);
    for (const QString& sql : OwnTables::workOrdersIndexes())
        manager->execute(sql);
    const auto c = as(hoststub::kDemoUid);
    // The catalogue is read as demo, and names are lower-cased on both sides, so each engine's own
    // case for catalogue names does not matter.
    Recordset rs = c->openRecordset(OwnTables::workOrdersIndexesPresent());
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.value(0).toString().toLower();
    for (const QString& name : OwnTables::workOrdersIndexNames())
        EXPECT_TRUE(names.contains(name.toLower())) << name.toStdString();
    // demo may read the catalogue but is refused when making an index.
    EXPECT_EQ(errorOf([&] { c->execute(OwnTables::workOrdersIndexes().first()); }),
              err::StatementRejected);
}

// A write carries what the row held when it was read: on either engine it
// finds its row while nobody else changed it (whatever the columns' types),
// and is refused, writing nothing, when another workstation did.
TEST_P(OnEachEngine, WritesFindTheirRowOnlyAsItWasRead) {
    // demo writes, and lab1tech plays the other workstation.
    const auto c = as(hoststub::kDemoUid);
    const auto other = as(hoststub::kLab1Uid);
    const QString vendor = QString::fromLatin1(ownseed::kAcme);
    Recordset rs = c->openRecordset(
        QStringLiteral("select * from qv.ODQ_Vendors where vTag = '%1'").arg(vendor));
    ASSERT_FALSE(rs.eof());
    // Text, integer, date and long-text columns are set, then update and updateBatch run;
    // afterwards the other user reads the new Name.
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Acme Mine"));
    rs.setValue(QStringLiteral("AvgTimeGone"), 12);
    rs.setValue(QStringLiteral("AuditDate"), QDate(2024, 6, 1));
    rs.setValue(QStringLiteral("VendorNotes"), QStringLiteral("typed here"));
    rs.update();
    rs.updateBatch();
    EXPECT_EQ(
        scalar(*other, QStringLiteral("select Name from ODQ_Vendors where vTag = '%1'").arg(vendor))
            .toString(),
        QStringLiteral("Acme Mine"));

    // Money, dates and long text as read compare equal to what is stored.
    Recordset wo = c->openRecordset(QStringLiteral(
        "select wTag, QuotedCost, ShipDate, Notes from qv.ODQ_WorkOrders where WorkOrderNumber "
        "= 'WO-0900'"));
    ASSERT_FALSE(wo.eof());
    const QString wTag = wo.value(0).toString();
    // The money, date and long-text values as read become the guard; the statement, with its mixed
    // case and trailing '; ', must still find its one row.
    const QList<Original> asRead = {{QStringLiteral("QuotedCost"), wo.value(1)},
                                    {QStringLiteral("ShipDate"), wo.value(2)},
                                    {QStringLiteral("Notes"), wo.value(3)}};
    const QString edit = QStringLiteral("Update QV.ODQ_WorkOrders set QuotedCost = 151, Notes = "
                                        "'n'  Where wTag = '%1'; ")
                             .arg(wTag);
    EXPECT_EQ(executeGuarded(*c, edit, asRead), 1);

    // Another workstation's change in between: refused, nothing written.
    rs.setValue(QStringLiteral("City"), QStringLiteral("Mine"));
    // A second edit on the same recordset, but the other user changes City first, so updateBatch
    // finds no row as read and throws RowNotLocated.
    rs.update();
    other->execute(
        QStringLiteral("update ODQ_Vendors set City = 'Theirs' where vTag = '%1'").arg(vendor));
    EXPECT_EQ(errorOf([&] { rs.updateBatch(); }), err::RowNotLocated);
    other->execute(
        QStringLiteral("update ODQ_WorkOrders set Notes = 'theirs' where wTag = '%1'").arg(wTag));
    // The guard says Notes was 'n', as written above, but the other user has since written
    // 'theirs', so the guarded update is refused.
    EXPECT_EQ(errorOf([&] {
                  executeGuarded(*c,
                                 QStringLiteral("update qv.ODQ_WorkOrders set Notes = 'mine' "
                                                "where wTag = '%1'")
                                     .arg(wTag),
                                 {{QStringLiteral("Notes"), QStringLiteral("n")}});
              }),
              err::RowNotLocated);
    // Both refused writes left the other user's values in place.
    EXPECT_EQ(scalar(*other,
                     QStringLiteral("select Notes from ODQ_WorkOrders where wTag = '%1'").arg(wTag))
                  .toString(),
              QStringLiteral("theirs"));
    EXPECT_EQ(
        scalar(*other, QStringLiteral("select City from ODQ_Vendors where vTag = '%1'").arg(vendor))
            .toString(),
        QStringLiteral("Theirs"));
}

// A report's query runs read-only: it reads as any run does, every write in
// it is refused by the engine itself with nothing of it left, and the
// connection writes again afterwards.
TEST_P(OnEachEngine, AReadOnlyRunReadsAndTheEngineRefusesEveryWrite) {
    const auto c = as(hoststub::kDemoUid);
    const QString moved = QStringLiteral("select count(*) from ODQ_Vendors where City = 'Nowhere'");
    // runReadOnly takes parameters like execute and returns a select's rows; a Recordset over them
    // sees the one Acme row.
    const ExecOutcome read =
        c->runReadOnly(QStringLiteral("select Name from qv.ODQ_Vendors where vTag = ?"),
                       {QString::fromLatin1(ownseed::kAcme)});
    ASSERT_TRUE(read.rows);
    EXPECT_EQ(Recordset(read.rows, c.get()).recordCount(), 1);
    // A plain update, an update after a select in the same text, and a delete; each must throw and
    // leave no transaction open.
    const char* writes[] = {
        "update qv.ODQ_Vendors set City = 'Nowhere'",
        "select count(*) from qv.ODQ_Vendors;\nupdate qv.ODQ_Vendors set City = 'Nowhere'",
        "delete from qv.ODQ_WorkOrders",
    };
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        EXPECT_THROW(c->runReadOnly(QString::fromLatin1(write)), DbError);
        EXPECT_FALSE(c->inTransaction());
    }
    // No 'Nowhere' city and some work orders remain, so no write from a refused run was kept.
    EXPECT_EQ(scalar(*c, moved).toInt(), 0);
    EXPECT_GT(scalar(*c, QStringLiteral("select count(*) from ODQ_WorkOrders")).toInt(), 0);
    // An ordinary execute afterwards writes again, so the read-only state does not outlast the
    // run.
    EXPECT_EQ(
        c->execute(QStringLiteral("update qv.ODQ_Vendors set City = 'Nowhere' where vTag = ?"),
                   {QString::fromLatin1(ownseed::kAcme)}),
        1);
    EXPECT_EQ(scalar(*c, moved).toInt(), 1);
}

// The sample templates a laboratory starts from read the same rows on either
// engine when their queries run read-only.
TEST_P(OnEachEngine, TheSampleTemplatesRunReadOnly) {
    const auto c = as(hoststub::kDemoUid);
    // The smallest calibration tag, given to templates that ask for {?asset_ctag}; @segregate is
    // mapped to qv.
    const QString ctag =
        scalar(*c, QStringLiteral("select min(ctag) from qv.calibration")).toString();
    ASSERT_FALSE(ctag.isEmpty());
    const QDir samples(QStringLiteral(SENDAWAY_SAMPLES_DIR));
    const QStringList files = samples.entryList({QStringLiteral("*.rpt")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    // Every .rpt in the samples folder must return at least one row.
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        report::RunSettings settings;
        settings.names.insert(QStringLiteral("@segregate"), QStringLiteral("qv"));
        settings.parameters.insert(QStringLiteral("{?asset_ctag}"), ctag);
        const report::ReportRun run =
            report::runTemplate(report::readTemplate(samples.filePath(file)), *c, settings);
        EXPECT_GT(run.rows.recordCount(), 0);
    }
    // No template run leaves a transaction open on the connection.
    EXPECT_FALSE(c->inTransaction());
}
