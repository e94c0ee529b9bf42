// Every statement the screens and reports read with gives the same rows on
// the embedded host and on a PostgreSQL host holding the same data.

#include "PgHost.h"
#include "SameRows.h"
#include "app/MetricsSql.h"
#include "hostdb/GeneralSql.h"
#include "maintenance/FixWorkordersSql.h"
#include "platform/db/Connection.h"
#include "receiving/ReceivingSql.h"
#include "reports/ReportCatalogue.h"
#include "reports/TemplateSql.h"
#include "shipping/ShippingSql.h"
#include "support/OwnTablesSeed.h"
#include "vendors/VendorPerformanceSql.h"

namespace {

using samerows::rowsOf;

// One statement to compare, with the label it is traced under. uid picks the user whose connection
// runs it on both hosts, because the same SQL is read under the LAB1 user or the demo user.
struct Query {
    QString what;
    QString uid;
    QString sql;
};

// Dates come from the host fixture's reference date rather than the clock. Each statement's date
// arguments, and so its rows, are then the same on both hosts.
QVector<Query> screenQueries() {
    const QDate today = HostFixture::referenceDate();
    const QString lab1 = QStringLiteral("LAB1"), qv = QStringLiteral("QV");
    const QString lab1Uid = QString::fromLatin1(hoststub::kLab1Uid);
    const QString demoUid = QString::fromLatin1(hoststub::kDemoUid);
    // The list deliberately includes awkward inputs: an apostrophe in an asset number, a padded
    // field number (" 2330 "), table names in mixed case or with spaces around them, a lowercase
    // asset number, and a closed-status filter.
    QVector<Query> q = {
        {"vendor list", lab1Uid, ShippingSql::Populate_Vendors()},
        {"next purchase order", demoUid, ShippingSql::cmd_GetPO_MaxQuery()},
        {"next work order", demoUid, ShippingSql::cmd_GetWO_MaxQuery()},
        {"check-in list", lab1Uid,
         ReceivingSql::Open_Disp_RS_CheckIn(
             lab1, {"Customer", "Asset Number", "Manufacturer", "Model", "Description"})},
        {"update-notes list", demoUid,
         ReceivingSql::Open_Disp_RS_UpdateNotes(
             qv, {"Customer", "Asset Number", "Manufacturer", "Model", "Description"})},
        {"open work orders", demoUid, ReceivingSql::Open_WO()},
        {"picklist of a field", demoUid, ReceivingSql::Populate_ValField(QStringLiteral("2307"))},
        {"metrics of LAB1", lab1Uid, MetricsSql::ShowMetrics(lab1, today)},
        {"metrics of all", demoUid, MetricsSql::ShowMetrics(qv, today)},
        {"calibration fields", demoUid, GeneralSql::Open_grs_CalFields()},
        {"non-work days", demoUid, GeneralSql::Get_NonWorkDays()},
        {"fix work orders", lab1Uid,
         FixWorkordersSql::Form_Load(lab1, QStringLiteral("Asset's"), true, true)},
        {"fix work orders, all", demoUid,
         FixWorkordersSql::Form_Load(qv, QStringLiteral("Asset Number"), false)},
        {"template asset prompt", lab1Uid, TemplateSql::AssetPromptList(lab1)},
        {"calibrations of an asset", lab1Uid,
         TemplateSql::Get_cTag(QStringLiteral("O'NEIL-01"), lab1)},
        {"calibrations of another segregate's asset", demoUid,
         TemplateSql::Get_cTag(QStringLiteral("L2-0001"), qv)},
        {"item entered by asset number", lab1Uid,
         ShippingSql::cmd_Enter_ItemQuery(lab1, QStringLiteral("O'NEIL-01"))},
        {"picklist with an empty value", lab1Uid,
         ReceivingSql::Populate_ValField(QStringLiteral(" 2330 "))},
        {"database version", demoUid,
         GeneralSql::Get_Column(QStringLiteral("Qv.dbconfig"), QStringLiteral("version"))},
        {"last desktop", demoUid,
         GeneralSql::Get_Column(QStringLiteral("qv.desktoplast"), QStringLiteral("lastDesktop"),
                                QStringLiteral("duser = 'demo'"))},
        {"items out, each once", demoUid,
         GeneralSql::Get_Columns(QStringLiteral("QV.ODQ_WorkOrders"), QStringLiteral("mTag"),
                                 QStringLiteral("WorkOrderStatus = 'open'"), true)},
        {"closed work orders", demoUid,
         GeneralSql::TableHasRecords(QStringLiteral("qv.odq_workorders"),
                                     QStringLiteral("WorkOrderStatus = 'closed'"))},
        {"options row", demoUid, GeneralSql::TableHasRecords(QStringLiteral("ODQ_Options"))},
        {"vendor names", demoUid, GeneralSql::TableRowCount(QStringLiteral(" ODQ_Vendors "))},
        {"asset numbers ignore case", lab1Uid, GeneralSql::ValidAsset(QStringLiteral("l2-0001"))},
        {"asset with an apostrophe", lab1Uid, GeneralSql::ValidAsset(QStringLiteral("O'NEIL-01"))},
        {"vendor performance list", demoUid, VendorPerformanceSql::vendorList()},
        {"vendor performance of LAB1", lab1Uid,
         VendorPerformanceSql::closedByVendorAndDays(lab1, QDate(2023, 1, 1), today)},
        {"vendor performance of one vendor", demoUid,
         VendorPerformanceSql::closedByVendorAndDays(qv, QDate(2023, 1, 1), today,
                                                     QString::fromLatin1(ownseed::kOrvik))},
        {"vendor performance against first promises", lab1Uid,
         VendorPerformanceSql::closedByVendorAndDays(lab1, QDate(2023, 1, 1), today, QString(),
                                                     true)},
        {"vendor performance beside the year before", lab1Uid,
         VendorPerformanceSql::closedByVendorTypeAndDays(
             lab1, today.addYears(-1), today, true,
             {today.addYears(-2), today.addYears(-1).addDays(-1)})},
        {"work orders still out late by either period's end", demoUid,
         VendorPerformanceSql::stillOutLate(qv, today, today, true,
                                            {today.addDays(-60), today.addDays(-31)})},
        {"work orders still out late", lab1Uid,
         VendorPerformanceSql::stillOutLate(lab1, today, today, true)},
        {"work orders still out late, every segregate", demoUid,
         VendorPerformanceSql::stillOutLate(qv, today, today, false)},
        {"a vendor's approval", lab1Uid,
         ShippingSql::VendorApproval(QString::fromLatin1(ownseed::kAcme))},
    };
    // One picker statement is built per entry. The entry's number goes into the label, so the four
    // stay apart in the trace.
    for (const auto entry :
         {ShippingSql::PickerEntry::AllItems, ShippingSql::PickerEntry::Overdue,
          ShippingSql::PickerEntry::DueThisMonth, ShippingSql::PickerEntry::DueNextMonth}) {
        ShippingSql::InventoryPick pick;
        pick.entry = entry;
        pick.segregate = lab1;
        pick.titles = {"Asset's No.", "Manufacturer", "Model",   "Description",
                       "Serial",      "Cal Date",     "Customer"};
        // The customer menu is asked for only with AllItems, so both forms of the picker statement
        // are compared.
        pick.showCustomerMenu = entry == ShippingSql::PickerEntry::AllItems;
        pick.currentMonth = today.month();
        q.append({QStringLiteral("inventory picker %1").arg(int(entry)), lab1Uid,
                  ShippingSql::mnuSelect_ListSQL(pick)});
    }
    // Eight labels go to every grid report: five are empty and one holds an apostrophe.
    const QStringList labels = {"Just Calibrate", {}, "Provide As-Found data", {}, {}, {}, {},
                                "O'Clean"};
    // Every grid report is built for LAB1 and for QV. LAB1's reports run as the LAB1 user, and
    // QV's as the demo user.
    for (const QString& seg : {lab1, qv})
        for (const auto& r : ReportCatalogue::gridReports(
                 seg, {"Asset Number", "Manufacturer", "Model", "Description", "Serial"}, labels,
                 today, u'/'))
            q.append({QStringLiteral("%1 report %2 %3").arg(seg, r.groupKey, r.title),
                      seg == lab1 ? lab1Uid : demoUid, r.sql});
    return q;
}

} // namespace

// Every statement is run on the embedded host and then on the server.
TEST_F(BothEngines, ScreensAndReportsReadTheSameRows) {
    for (const Query& q : screenQueries()) {
        SCOPED_TRACE(q.what.toStdString());
        QStringList onEmbedded, onServer;
        try {
            onEmbedded = rowsOf(*embedded(q.uid), q.sql);
            onServer = rowsOf(*server(q.uid), q.sql);
        } catch (const db::DbError& e) {
            // A statement that either engine rejects is reported together with its SQL. The loop
            // then goes on, so one bad statement does not hide the rest.
            ADD_FAILURE() << e.what() << "\n" << q.sql.toStdString();
            continue;
        }
        // Fewer than two rows is flagged. Without this, a statement returning nothing, or next to
        // nothing, on both engines would pass the comparison below unnoticed.
        EXPECT_GT(onEmbedded.size(), 1) << "no rows to compare";
        // Joining the rows with newlines into one string makes a failure print both results line
        // by line.
        EXPECT_EQ(onServer.join(QLatin1Char('\n')).toStdString(),
                  onEmbedded.join(QLatin1Char('\n')).toStdString());
    }
}

// Whether a table exists is asked of the catalogue, whose column names and
// types are the engine's own: only how many columns it finds must agree.
TEST_F(BothEngines, TableChecksFindTheSameColumns) {
    // The catalogue's column names and types differ by engine, so only the number of rows found is
    // compared.
    const QString demoUid = QString::fromLatin1(hoststub::kDemoUid);
    // The lowercase table name checks that the lookup ignores case. ODQ_Nothing must be missing on
    // both hosts alike.
    for (const char* table : {"ODQ_Vendors", "odq_workorders", "ODQ_Nothing"}) {
        SCOPED_TRACE(table);
        const QString sql = GeneralSql::TableExists(QString::fromLatin1(table));
        EXPECT_EQ(rowsOf(*server(demoUid), sql).size(), rowsOf(*embedded(demoUid), sql).size());
    }
}
