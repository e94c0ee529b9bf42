// Every statement the program writes with, and the helpers' reads, leave the
// same rows on the embedded host and on a PostgreSQL host holding the same
// data. Each case runs in a transaction that is rolled back, so every case
// starts from the seeded rows.

#include "PgHost.h"
#include "SameRows.h"
#include "hostdb/GeneralSql.h"
#include "maintenance/FixWorkordersSql.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "receiving/ReceivingSql.h"
#include "receiving/SaveFormEditorSql.h"
#include "reports/TemplateSql.h"
#include "schema/OptionsRecord.h"
#include "schema/OptionsSql.h"
#include "schema/SampleVendorSql.h"
#include "shipping/ShippingSql.h"
#include "support/DbTestUtil.h"
#include "support/OwnTablesSeed.h"
#include "support/SampleWrites.h"

#include <functional>

namespace {

using samerows::rowsOf;

// The touched tables, without the columns each engine fills from its own clock.
const QString kWorkOrders = QStringLiteral(
    "SELECT wTag, WorkOrderNumber, WorkOrderStatus, ShipDate, ReceiveDate, vTag, mTag, "
    "CostCenter, QuotedCost, FinalCost, ExpRtnDate, PONumber, Blanket, CreditCard, "
    "ShippingNotes, RMA, CalType, CertNumber, Notes, ServiceRequest_1, ServiceRequest_8, "
    "PowerCord, Manual, Other_1, Other_2, Other_3 FROM qv.ODQ_WorkOrders");
// The writes touch LAB1 items and shared standards only, which is all a LAB1
// user reads of the host's table where the server enforces segregates.
const QString kInventory =
    QStringLiteral("SELECT mtag, I4201, I4225 FROM qv.inventory WHERE I4240 IN ('LAB1', 'STD')");
// Limits calibration rows to those whose mtag is a LAB1 or STD inventory item, the same filter as
// kInventory, so the calibration rows compared are those of the items kInventory compares.
const QString kCalibration = QStringLiteral(
    "SELECT ctag, mtag, Cdsrc, C2333, C2334, C2302, C2331, C2378, C2342, C2372, C2395, C2384, "
    "C2341, C2396, C2356, C2369, C2379, C2323, C2301, C2303 FROM qv.calibration WHERE mtag IN "
    "(SELECT mtag FROM qv.inventory WHERE I4240 IN ('LAB1', 'STD'))");
// Reads the vendor view unfiltered, so any vendor a case inserts or changes shows up in the
// comparison.
const QString kVendors = QStringLiteral(
    "SELECT vTag, Name, Address, City, State, PostalCode, Country, CompanyPhone, VendorActive, "
    "VendorApproved, VendorAccredited, OEM, RMArequired, AvgTimeGone, Accreditator, AuditDate, "
    "ContractNotes FROM qv.ODQ_Vendors");

// Both the options save and the save form fields case are compared through this one read of the
// options view.
const QString kOptions = QStringLiteral(
    "SELECT UpdateStatusOn_Out, statusfield, Phrase_Out, UpdateStatusOn_In, Phrase_In, "
    "CostCenterEdit, CostCenterSource, CostCenterDefault, VendorNameField, CertFileNameField, "
    "CertNumberField, CalCertDirectory, calRMAfield, calPOfield, calWOfield, shipdatefield, "
    "ReceiveDateField, CostField, CalCostCtrField, CreditCardNumber, CalTypedefault, "
    "CalTypeLabel_1, CalTypeLabel_4, ServiceTypeLabel_1, ServiceTypeLabel_8, usercompany, "
    "useraddress, useraddress_2, UserCity, UserState, UserPostalCode, UserCountry, UserPhone, "
    "UserFAX, ServiceTypedefault, SaveForm_Fields FROM qv.ODQ_Options");

// One case: what labels the failure trace, uid picks the user whose connection runs it, and sql
// may hold several statements run as one batch.
struct Write {
    QString what;
    QString uid;
    QString sql;
    QStringList touched; // reads of the touched tables, compared after the write
};

// Takes the wTag from the seeded work order with that number, so the statements name the same row
// on both engines.
QString wTag(const char* workOrderNumber) {
    return QString::fromLatin1(ownseed::workOrder(QString::fromLatin1(workOrderNumber)).wTag);
}

// Each case's SQL is built once here and the same text runs on both engines, so mtagOf must
// resolve asset tags to the mtag values both hosts share.
QVector<Write> writes(const std::function<QString(const char*)>& mtagOf) {
    const QString lab1 = QStringLiteral("LAB1");
    const QString lab1Uid = QString::fromLatin1(hoststub::kLab1Uid);
    const QString demoUid = QString::fromLatin1(hoststub::kDemoUid);
    QVector<Write> w;

    // Apostrophes in the phrase and in the asset O'NEIL-01 exercise quoting on both engines.
    ShippingSql::Shipment out = samples::shipment(
        lab1, true, QStringLiteral("I4225"), QStringLiteral("Charger's cable"), QLatin1Char('/'));
    out.phraseOut = QStringLiteral("@Vendor's");
    // The second item carries a blank cost center, zero cost, a null date and an empty RMA, so
    // empty values are written as well as filled ones.
    out.items = {{QStringLiteral("{A0000000-0000-4000-8000-000000000001}"), mtagOf("L1-0004"),
                  QStringLiteral("CC-1"), 12.5, QDate(2024, 3, 25), QStringLiteral("RMA-9")},
                 {QStringLiteral("{A0000000-0000-4000-8000-000000000002}"), mtagOf("O'NEIL-01"),
                  QStringLiteral(" "), 0, QDate(), QString()}};
    w.append({"shipment with status updates",
              lab1Uid,
              ShippingSql::cmd_SaveRecord_Batch(out),
              {kWorkOrders, kInventory}});
    // Runs as the demo user rather than the LAB1 user, with one item.
    ShippingSql::Shipment plain = samples::shipment(QStringLiteral("QV"), false,
                                                    QStringLiteral("I4225"), {}, QLatin1Char('.'));
    // A cost with three decimals, 99.999, checks that both engines store the same value.
    plain.items = {{QStringLiteral("{A0000000-0000-4000-8000-000000000003}"), mtagOf("STD-0002"),
                    QString(), 99.999, QDate(2024, 4, 1), QString()}};
    w.append({"shipment, lists ending in a comma",
              demoUid,
              ShippingSql::cmd_SaveRecord_Batch(plain),
              {kWorkOrders, kInventory}});

    // The cost center keeps its surrounding spaces, so both engines must store the same text.
    const ReceivingSql::CloseData close{HostFixture::referenceDate(), QStringLiteral("120.00"),
                                        QStringLiteral(" C-77 "), false, QString()};
    // The status statement and the close statement are joined with CRLF into one batch, so run()
    // reports two per-statement counts.
    w.append({"check-in close of one",
              lab1Uid,
              ReceivingSql::CloseStatusStatement(lab1, QStringLiteral("I4225"),
                                                 QStringLiteral("In"), mtagOf("L1-0001")) +
                  QStringLiteral("\r\n") +
                  ReceivingSql::CloseWorkOrderStatement(close, wTag("WO-1001")),
              {kWorkOrders, kInventory}});
    // The notes value contains an apostrophe, which every one of the three close statements
    // carries.
    const ReceivingSql::CloseData batch{QDate(2024, 3, 15), QString(), QString(), true,
                                        QStringLiteral("batch's")};
    QStringList status, closing;
    // Builds the two lists in the same order, WO-1001, WO-0998, WO-0500, so the nth status
    // statement and the nth close statement refer to the same work order.
    for (const char* n : {"WO-1001", "WO-0998", "WO-0500"}) {
        const ownseed::SeedWorkOrder& s = ownseed::workOrder(QString::fromLatin1(n));
        status << ReceivingSql::CloseStatusStatement(lab1, QStringLiteral("I4225"),
                                                     QStringLiteral("In"), mtagOf(s.asset));
        closing << ReceivingSql::CloseWorkOrderStatement(batch, wTag(n), true);
    }
    w.append({"check-in close of several",
              lab1Uid,
              ReceivingSql::CloseMultipleWorkorders(status, closing),
              {kWorkOrders, kInventory}});

    // The same record is written twice: once with every calibration field mapped, once with empty
    // options.
    const ReceivingSql::CalFieldOptions options = samples::everyCalField();
    ReceivingSql::CalRecord r = samples::calRecordOfWO1001(mtagOf("L1-0001"));
    // An apostrophe in the vendor name checks quoting in the mapped vendor field.
    r.vendorName = QStringLiteral("O'Brien Labs");
    w.append({"calibration record, every field mapped",
              lab1Uid,
              ReceivingSql::CreateCalRecord(options, r),
              {kCalibration}});
    w.append({"calibration record, nothing mapped",
              lab1Uid,
              ReceivingSql::CreateCalRecord({}, r),
              {kCalibration}});

    // Both an apostrophe and a CRLF inside the value must be stored identically by both engines.
    w.append({"update notes",
              lab1Uid,
              ReceivingSql::Update_WO(QStringLiteral("Vendor's reply:\r\nok"), wTag("WO-0998")),
              {kWorkOrders}});

    // Several edits to WO-1001 and WO-0998, then the removal of WO-0400, are concatenated into one
    // batch, the order the save runs them in.
    QString pending;
    pending +=
        FixWorkordersSql::TypedEdit(QStringLiteral("RMA"), QStringLiteral("R'9"), wTag("WO-1001"));
    pending += FixWorkordersSql::TypedEdit(QStringLiteral("QuotedCost"), QStringLiteral("125.5"),
                                           wTag("WO-1001"));
    pending += FixWorkordersSql::NullEdit(QStringLiteral("PONumber"), wTag("WO-1001"));
    pending += FixWorkordersSql::PickerEdit(QStringLiteral("ExpRtnDate"), QDate(2024, 4, 30),
                                            wTag("WO-0998"));
    pending += FixWorkordersSql::PickerEdit(QStringLiteral("ShipDate"), QDate(2024, 3, 9),
                                            wTag("WO-0998"));
    pending += FixWorkordersSql::mnuKillRow(wTag("WO-0400"));
    w.append({"fix work orders save", demoUid, pending, {kWorkOrders}});

    w.append({"sample vendor, every column",
              demoUid,
              SampleVendorSql::Insert_Sample_Vendor(samples::fullSampleVendorRow()),
              {kVendors}});
    // The value list is passed as raw SQL, so the apostrophe is already doubled, and the empty
    // slot between two commas leaves one column unset.
    w.append({"sample vendor, a short row",
              demoUid,
              SampleVendorSql::Insert_Sample_Vendor(
                  QStringLiteral("'{SV-2}','O''Hara Metrology','2 Rd',,'Dayton','OH','45402'")),
              {kVendors}});

    // Only some fields are set; the rest keep OptionsRecord's defaults on both engines.
    OptionsRecord o;
    o.UpdateStatusOn_Out = o.CostCenterEdit = true;
    o.StatusField = QStringLiteral("I4225");
    o.Phrase_Out = QStringLiteral("Gone to O'Brien");
    o.CalCertDirectory = QStringLiteral("/srv/cert's");
    o.CalTypedefault = 2;
    // The fourth entry, O'k, is what kOptions reads back as CalTypeLabel_4; the empty third entry
    // is written too.
    o.CalTypeLabel = {QStringLiteral("Z-540"), QStringLiteral("ISO"), {}, QStringLiteral("O'k")};
    // Index 7 is the eighth label, read back as ServiceTypeLabel_8.
    o.ServiceTypeLabel[7] = QStringLiteral("O'Clean");
    o.UserCompany = QStringLiteral("Lab's Co");
    o.ServiceTypedefault = 129;
    w.append({"options save", demoUid, OptionsSql::OptionsUpdateBatch(o), {kOptions}});
    // The field list itself contains an apostrophe.
    w.append({"save form fields",
              demoUid,
              SaveFormEditorSql::SaveFormFieldsUpdate(QStringLiteral("C2301,C2323 'x'")),
              {kOptions}});
    return w;
}

// The vendor screen's writes: an edit, a new vendor and a delete, written back
// by the row set's batch update; then the vendors as stored.
QStringList vendorEdits(db::Connection& c) {
    // The catch rolls back and rethrows, so a failure never leaves the connection inside the
    // transaction.
    c.beginTrans();
    QStringList seen;
    try {
        db::Recordset rs = c.openRecordset(
            QStringLiteral("Select * from qv.ODQ_Vendors order by name, city, state"));
        // EXPECT_TRUE only records a failure, so a missing vendor lets the edits go on and the row
        // comparison shows the difference.
        EXPECT_TRUE(rs.find(QStringLiteral("vTag = '%1'").arg(ownseed::kOrvik)));
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Orvik's Repairs"));
        rs.setValue(QStringLiteral("AvgTimeGone"), 12);
        // A leap day, 2024-02-29, checks date storage on both engines.
        rs.setValue(QStringLiteral("AuditDate"), QDate(2024, 2, 29));
        rs.update();
        // Each new vendor gets text like "New's Name {B0000000-0000-4000-8000-000000000001}" in
        // its five text fields.
        for (const char* tag :
             {"{B0000000-0000-4000-8000-000000000001}", "{B0000000-0000-4000-8000-000000000002}"}) {
            rs.addNew();
            rs.setValue(QStringLiteral("vTag"), QString::fromLatin1(tag));
            for (const char* f : {"Name", "Address", "City", "State", "PostalCode"})
                rs.setValue(QString::fromLatin1(f), QStringLiteral("New's %1 %2").arg(f, tag));
            rs.setValue(QStringLiteral("VendorActive"), true);
            rs.update();
        }
        // The first batch update writes the edit and both inserts; the delete is a second batch.
        rs.updateBatch();
        // Every seeded vendor has work orders: one stored just now goes.
        rs.moveFirst();
        EXPECT_TRUE(rs.find(QStringLiteral("vTag = '{B0000000-0000-4000-8000-000000000001}'")));
        rs.deleteCurrent();
        rs.updateBatch();
        // Read inside the transaction, so the returned rows include the edit and the remaining new
        // vendor.
        seen = rowsOf(c, kVendors);
    } catch (...) {
        c.rollbackTrans();
        throw;
    }
    // After the rollback, deleting a vendor that work orders name must be rejected by the batch
    // update on both engines.
    c.rollbackTrans();
    // A vendor that work orders name stays.
    db::Recordset rs = c.openRecordset(QStringLiteral("Select * from qv.ODQ_Vendors"));
    EXPECT_TRUE(rs.find(QStringLiteral("vTag = '%1'").arg(ownseed::kAcme)));
    rs.deleteCurrent();
    EXPECT_EQ(testutil::errorOf([&] { rs.updateBatch(); }), db::err::StatementRejected);
    return seen;
}

// What a write did on one engine: the rows it reports, then the touched rows.
QStringList outcome(db::Connection& c, const Write& w) {
    // The first line reads "rows <rowsAffected> of <totalRowsAffected>: " followed by each
    // statement's count, separated by spaces; the touched reads follow it.
    c.beginTrans();
    QStringList seen;
    try {
        const db::ExecOutcome done = c.run(w.sql);
        QStringList perStatement;
        for (long n : done.statementRowsAffected)
            perStatement << QString::number(n);
        seen << QStringLiteral("rows %1 of %2: %3")
                    .arg(done.rowsAffected)
                    .arg(done.totalRowsAffected)
                    .arg(perStatement.join(QLatin1Char(' ')));
        for (const QString& read : w.touched)
            seen += rowsOf(c, read);
    } catch (...) {
        c.rollbackTrans();
        throw;
    }
    // Rolling back restores the seeded rows for the next case.
    c.rollbackTrans();
    return seen;
}

} // namespace

TEST_F(BothEngines, WritesLeaveTheSameRows) {
    // The demo user's embedded connection resolves asset tags for every case.
    const auto reader = embedded(QString::fromLatin1(hoststub::kDemoUid));
    // Doubles apostrophes before quoting, so O'NEIL-01 becomes 'O''NEIL-01'; the first row's mtag
    // is returned.
    const auto mtagOf = [&](const char* asset) {
        return reader
            ->openRecordset(
                QStringLiteral("SELECT mtag FROM qv.inventory WHERE I4201 = '%1'")
                    .arg(QString::fromUtf8(asset).replace(QLatin1Char('\''), QStringLiteral("''"))))
            .value(0)
            .toString();
    };
    // The embedded engine runs first; if it throws, the server is not run for that case.
    for (const Write& w : writes(mtagOf)) {
        SCOPED_TRACE(w.what.toStdString());
        QStringList onEmbedded, onServer;
        try {
            onEmbedded = outcome(*embedded(w.uid), w);
            onServer = outcome(*server(w.uid), w);
        } catch (const db::DbError& e) {
            // Records the failure with the SQL text and moves on to the next case.
            ADD_FAILURE() << e.what() << "\n" << w.sql.toStdString();
            continue;
        }
        // Only the embedded outcome's first line is checked; the equality below holds the server
        // to the same line.
        EXPECT_FALSE(onEmbedded.value(0).startsWith(QStringLiteral("rows -1")))
            << "the write changed nothing";
        // Comparing the joined text as std::string prints both full outcomes when they differ.
        EXPECT_EQ(onServer.join(QLatin1Char('\n')).toStdString(),
                  onEmbedded.join(QLatin1Char('\n')).toStdString());
    }
}

TEST_F(BothEngines, VendorScreenWritesLeaveTheSameRows) {
    const QString demoUid = QString::fromLatin1(hoststub::kDemoUid);
    try {
        // Each engine gets its own demo connection and the same sequence of edits.
        const QStringList onEmbedded = vendorEdits(*embedded(demoUid));
        const QStringList onServer = vendorEdits(*server(demoUid));
        // Checks that the edit was actually stored, not just that both engines agree.
        EXPECT_TRUE(onEmbedded.join(QLatin1Char('\n')).contains(QStringLiteral("Orvik's Repairs")));
        EXPECT_EQ(onServer.join(QLatin1Char('\n')).toStdString(),
                  onEmbedded.join(QLatin1Char('\n')).toStdString());
    } catch (const db::DbError& e) {
        // A database error on either engine ends the test with the error's message.
        FAIL() << e.what();
    }
}
