/*
 * Prepares a demo host as the program's first start would leave it. It points ODBCINI at the
 * installation's odbc.ini, connects as the system manager, runs the own-table creation batches,
 * then in one transaction inserts the sample vendor rows, the demo vendors and the laboratory's
 * sender address. It then hands the same open connection to demohistory::layOut, which writes the
 * history in a transaction of its own. The previous ODBCINI value is put back after success and
 * after a db::DbError; vendorCount adds the sizes of the two vendor lists that prepare inserts.
 */
#include "ReadyToShip.h"

#include "DemoHistory.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "schema/OwnTables.h"
#include "schema/SampleVendorRows.h"
#include "schema/SampleVendorSql.h"

namespace readytoship {
namespace {

// Each vTag must match a key in DemoHistory.cpp's habits, because the generated work orders refer
// to vendors by these keys.
struct DemoVendor {
    const char* vTag;
    const char* name;
    const char* address;
    const char* city;
    const char* state;
    const char* postalCode;
    const char* phone;
    bool active, approved, accredited, oem, rmaRequired;
    // Written to AvgTimeGone, the vendor's usual number of days away.
    int turnaround;
    const char* rmaHotline;     // nullptr: none
    const char* contractNumber; // nullptr: none
    const char* document;       // nullptr: none
    const char* notes;          // nullptr: none
};

// Fictional vendors (telephone numbers in the 555-01xx range kept for
// fiction, web addresses on example domains).
const DemoVendor kDemoVendors[] = {
    {"{DE30A000-0000-4000-8000-000000000001}", "Keystone Precision Labs", "410 Foundry Row",
     "Columbus", "OH", "43215", "(614) 555-0191", true, true, true, true, true, 7,
     "https://rma.keystone-precision.example.com", "BPO-9001",
     "https://keystone-precision.example.com/terms.pdf",
     "Ship in the original case. Blanket order covers routine calibration."},
    {"{DE30A000-0000-4000-8000-000000000002}", "Quillon Metrology Center", "22 Harbor St",
     "New York", "NY", "10004-1234", "(212) 555-0192", true, true, true, true, false, 5,
     "(212) 555-0193", nullptr, nullptr, nullptr},
    {"{DE30A000-0000-4000-8000-000000000003}", "Larkspur Calibration Services",
     "1800 Larkspur Industrial Dr", "Austin", "TX", "78701", "(512) 555-0194", true, true, true,
     false, false, 10, nullptr, nullptr, nullptr, "Accepts credit cards."},
    {"{DE30A000-0000-4000-8000-000000000004}", "Meridian Instrument Repair", "77 Anvil Ct",
     "Dayton", "OH", "45402", "(937) 555-0195", true, true, false, true, true, 14, "(937) 555-0196",
     nullptr, nullptr, nullptr},
};

// A nullptr field becomes a null QVariant, so the column is stored as NULL instead of empty text.
QVariant textOrNull(const char* text) {
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// Builds ODBC connection text from the demo data source name and the system manager's demo user id
// and password.
QString managerConnectionText() {
    const hoststub::DemoUser& qv =
        hoststub::demoUser(QString::fromLatin1(hoststub::kSystemManagerUid));
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;")
        .arg(QString::fromLatin1(hoststub::kDemoDsn), qv.uid, qv.password);
}

} // namespace

// Counts the sample rows and the demo vendors, the same two lists that prepare inserts.
int vendorCount() {
    return int(SampleVendors::sampleVendorRows().size()) + int(std::size(kDemoVendors));
}

void prepare(const hoststub::Installation& inst) {
    prepare(inst, Clock::today());
}

void prepare(const hoststub::Installation& inst, const QDate& today) {
    // The old value is saved so that it can be put back once the tables are written.
    const QByteArray oldOdbcIni = qgetenv("ODBCINI");
    // The ODBC driver manager looks up data sources in the file ODBCINI names, so the connection
    // below finds the installation's data source.
    qputenv("ODBCINI", inst.odbcIniPath.toUtf8());
    try {
        db::Connection qv;
        qv.open(managerConnectionText());
        // Each creation batch runs on its own, outside any transaction, before the vendors are
        // inserted.
        for (const QString& sql : OwnTables::freshInstallation())
            qv.execute(sql);
        qv.beginTrans();
        for (const QString& row : SampleVendors::sampleVendorRows())
            qv.execute(SampleVendorSql::Insert_Sample_Vendor(row));
        for (const DemoVendor& v : kDemoVendors)
            qv.execute(QStringLiteral(
                           "Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, "
                           "PostalCode, Country, CompanyPhone, VendorActive, VendorApproved, "
                           "VendorAccredited, OEM, RMArequired, AvgTimeGone, rmaHotLine, "
                           "ContractNumber, VendorDocument, VendorNotes) values (?, ?, ?, ?, ?, "
                           "?, 'USA', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QString::fromLatin1(v.vTag), QString::fromUtf8(v.name),
                        QString::fromUtf8(v.address), QString::fromUtf8(v.city),
                        QString::fromUtf8(v.state), QString::fromUtf8(v.postalCode),
                        QString::fromUtf8(v.phone), v.active, v.approved, v.accredited, v.oem,
                        v.rmaRequired, v.turnaround, textOrNull(v.rmaHotline),
                        textOrNull(v.contractNumber), textOrNull(v.document), textOrNull(v.notes)});
        // The laboratory's own address, which packing lists print as the sender.
        qv.execute(QStringLiteral(
            "update qv.ODQ_Options set UserCompany = 'Demo Calibration Laboratory', "
            "UserAddress = '100 Gauge Way', UserCity = 'Springfield', UserState = 'IL', "
            "UserPostalCode = '62701', UserCountry = 'USA', UserPhone = '(217) 555-0100', "
            "UserFAX = '(217) 555-0101'"));
        qv.commitTrans();
        // Runs only after the vendors are committed, on the same connection, inside its own
        // transaction; an invalid today falls back to the clock.
        demohistory::layOut(qv, today.isValid() ? today : Clock::today());
        qv.close();
    } catch (const db::DbError& e) {
        qputenv("ODBCINI", oldOdbcIni);
        throw hoststub::HostError(QStringLiteral("Cannot prepare the program's own tables: ") +
                                  e.description());
    }
    qputenv("ODBCINI", oldOdbcIni);
}

} // namespace readytoship
