/*
 * Seeds a test host with the application's own tables, four vendors and nine work orders, plus an
 * inventory item with an empty asset number. fill creates the tables through a db::Connection
 * logged in as the system manager. It then inserts the blank item through the fixture's raw handle
 * and adds vendors and work orders in one transaction on a second connection. seed runs fill only
 * for the first host in a process and keeps a copy of the result; later hosts get that copy in
 * place of their file. copyWorkOrder multiplies an existing work order with plain SQL for volume
 * cases.
 */
#include "OwnTablesSeed.h"

#include "platform/db/Connection.h"
#include "schema/OwnTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace ownseed {
namespace {

// A null pointer becomes SQL NULL, but "" stays an empty string. The vendor seeded with ""
// therefore stores empty text, not NULL, as its contract number.
QVariant textOrNull(const char* text) {
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// An invalid date, written D() in the seed list, becomes NULL.
QVariant dateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

// Zero or a negative amount becomes NULL, so a work order seeded with a quoted cost of 0 has no
// quoted cost at all.
QVariant amountOrNull(double amount) {
    return amount > 0 ? QVariant(amount) : QVariant();
}

// Compares the tag text rather than the pointer, so the match does not depend on kAcme's storage.
bool isAcme(const SeedVendor& v) {
    return qstrcmp(v.vTag, kAcme) == 0;
}

// The mtag of the inventory item fill inserts with an empty asset number; work orders whose asset
// is empty point to it.
constexpr const char* kBlankItemMtag = "{5EED0000-0000-4000-8000-0000000000B1}";

} // namespace

// Connection text for uid with that demo user's password.
QString login(const char* uid) {
    return HostFixture::connectionText(QString::fromLatin1(uid));
}

// Each entry feeds one vendor insert in fill. A turnaround of 0 becomes a NULL AvgTimeGone, and a
// null contract number becomes NULL.
const QVector<SeedVendor>& vendors() {
    static const QVector<SeedVendor> list = {
        {kAcme, "Acme Calibration Labs", "Austin", "TX", true, true, true, false, false, 10,
         "BPO-7"},
        {kOrvik, "Orvik Service Center", "New York", "NY", true, true, true, true, true, 14,
         nullptr},
        {kOBrien, "O'Brien Instruments", "Dayton", "OH", false, false, false, false, false, 0, ""},
        {kZenith, "Zenith Metrology", "Boise", "ID", true, false, true, false, false, 0, nullptr},
    };
    return list;
}

// Reference date 2024-03-15. What each work order is there for:
//  WO-1001  LAB1, open, due back yesterday, services 1 and 3, notes of both kinds
//  WO-0998  LAB1, open, due back today; same cost center as WO-1001
//  WO-0900  LAB1, closed, paid by credit card, final cost known
//  WO-2001  LAB2, open and overdue: never in a LAB1 list
//  WO-0500  STD (shared standard), open, vendor with an apostrophe, shipped last year
//  WO-0400  LAB1 asset with an apostrophe, closed last year, no final cost
//  WO-3001  segregate QV, open: only unrestricted users see it
//  WO-BLANK LAB1 item without an asset number, open and overdue
//  WO-2002  LAB2, closed, credit card
const QVector<SeedWorkOrder>& workOrders() {
    using D = QDate;
    // The services mask sets one bit per service request: bit k sets ServiceRequest_(k+1), so
    // 0b101 marks requests 1 and 3, and 0 marks none.
    static const QVector<SeedWorkOrder> list = {
        {"{5EED0000-0000-4000-8000-000000000001}", "L1-0001", kAcme, "Open", "WO-1001", "PO-1001",
         D(2024, 3, 1), D(2024, 3, 14), D(), 100, 0, "CC-1100", "ISO STD 17025", "R-1", false,
         0b101, "Fragile", "Called vendor"},
        {"{5EED0000-0000-4000-8000-000000000002}", "L1-0002", kOrvik, "Open", "WO-0998", "999",
         D(2024, 3, 10), D(2024, 3, 15), D(), 250, 0, "CC-1100", "Z-540 with data", nullptr, false,
         0b10, nullptr, nullptr},
        {"{5EED0000-0000-4000-8000-000000000003}", "L1-0003", kAcme, "Closed", "WO-0900",
         "VISA-4242", D(2024, 1, 10), D(2024, 1, 24), D(2024, 2, 1), 150, 180, "CC-1100",
         "ISO STD 17025", "R-3", true, 0b1, "Rush", "Back ok"},
        {"{5EED0000-0000-4000-8000-000000000004}", "L2-0001", kAcme, "Open", "WO-2001", "PO-2001",
         D(2024, 2, 20), D(2024, 3, 1), D(), 75, 0, "CC-5200", "ISO STD 17025", nullptr, false, 0b1,
         "LAB2 shipping", "LAB2 note"},
        {"{5EED0000-0000-4000-8000-000000000005}", "STD-0001", kOBrien, "Open", "WO-0500",
         "PO-0500", D(2023, 12, 20), D(2024, 4, 1), D(), 0, 0, nullptr, "NIST Traceable", nullptr,
         false, 0b10, nullptr, nullptr},
        {"{5EED0000-0000-4000-8000-000000000006}", "O'NEIL-01", kOrvik, "Closed", "WO-0400",
         nullptr, D(2023, 11, 1), D(2023, 11, 15), D(2023, 12, 1), 50, 0, nullptr, "Z-540 w/o data",
         nullptr, false, 0, nullptr, nullptr},
        {"{5EED0000-0000-4000-8000-000000000007}", "QV-0001", kOrvik, "Open", "WO-3001", "PO-3001",
         D(2024, 2, 20), D(2024, 3, 20), D(), 300, 0, "CC-4100", "ISO STD 17025", nullptr, false,
         0b1, "QV only", "QV note"},
        {"{5EED0000-0000-4000-8000-000000000008}", kBlankAsset, kAcme, "Open", "WO-BLANK", nullptr,
         D(2024, 3, 12), D(2024, 3, 1), D(), 40, 0, nullptr, "ISO STD 17025", nullptr, false, 0,
         "No asset", "No asset"},
        {"{5EED0000-0000-4000-8000-000000000009}", "L2-0002", kZenith, "Closed", "WO-2002",
         "VISA-4242", D(2024, 1, 5), D(2024, 1, 20), D(2024, 2, 10), 0, 90, "CC-5200",
         "ISO STD 17025", nullptr, true, 0, "LAB2 closed shipping", "LAB2 closed note"},
    };
    return list;
}

const SeedWorkOrder& workOrder(const QString& workOrderNumber) {
    for (const SeedWorkOrder& w : workOrders())
        if (workOrderNumber == QLatin1String(w.workOrderNumber))
            return w;
    // A number that is not in workOrders() throws std::invalid_argument rather than returning a
    // default.
    throw std::invalid_argument("no seeded work order " + workOrderNumber.toStdString());
}

// Looks up the item's mtag through the raw handle by I4201. A missing item and a NULL mtag both
// throw.
QString mtagOf(HostFixture& host, const QString& assetNumber) {
    const QVariant mtag =
        host.scalar(QStringLiteral("SELECT mtag FROM inventory WHERE I4201 = ?"), {assetNumber});
    if (mtag.isNull())
        throw std::invalid_argument("no host item " + assetNumber.toStdString());
    return mtag.toString();
}

// Runs each statement of OwnTables::freshInstallation in order, over the application's own
// connection class logged in as the system manager.
void createOwnTables(HostFixture&) {
    db::Connection qv;
    qv.open(login(hoststub::kSystemManagerUid));
    for (const QString& sql : OwnTables::freshInstallation())
        qv.execute(sql);
}

namespace {

// The own tables, the item without an asset number, the vendors and the work orders.
void fill(HostFixture& host) {
    createOwnTables(host);
    // The blank item goes in through the raw handle before the seeding connection opens; its I4201
    // is the empty string.
    host.exec(QStringLiteral("INSERT INTO inventory (mtag, I4201, I4202, I4203, I4204, I4228, "
                             "I4229, I4240, I4258, I4259, I4299) VALUES (?, '', 'Generic', "
                             "'BNC-1M', 'Cable Assembly', 'N', 0, 'LAB1', 'N', 0, 'A')"),
              {QString::fromLatin1(kBlankItemMtag)});

    db::Connection qv;
    qv.open(login(hoststub::kSystemManagerUid));
    // One transaction: one write to disk instead of one per row.
    qv.beginTrans();
    // Only the vendor with kAcme's tag gets a contact name and title; the others get NULL.
    for (const SeedVendor& v : vendors())
        qv.execute(
            QStringLiteral(
                "Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, PostalCode, "
                "CompanyPhone, VendorActive, VendorApproved, VendorAccredited, OEM, "
                "RMArequired, AvgTimeGone, ContractNumber, ContactName, ContactTitle) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(v.vTag), QString::fromUtf8(v.name), QStringLiteral("1 Main St"),
             QString::fromUtf8(v.city), QString::fromUtf8(v.state), QStringLiteral("10001-1234"),
             QStringLiteral("555-0100"), v.active, v.approved, v.accredited, v.oem, v.rmaRequired,
             v.turnaround > 0 ? QVariant(v.turnaround) : QVariant(), textOrNull(v.contractNumber),
             isAcme(v) ? QVariant(QStringLiteral("Jo Smith")) : QVariant(),
             isAcme(v) ? QVariant(QStringLiteral("Manager")) : QVariant()});

    for (const SeedWorkOrder& w : workOrders()) {
        // The 17 column values come first, in the insert's column order. An empty asset string
        // uses the blank item's mtag; any other asset is resolved through mtagOf.
        QVariantList values = {QString::fromLatin1(w.wTag),
                               QString::fromLatin1(w.status),
                               QString::fromLatin1(w.workOrderNumber),
                               QString::fromLatin1(w.vTag),
                               *w.asset ? mtagOf(host, QString::fromUtf8(w.asset))
                                        : QString::fromLatin1(kBlankItemMtag),
                               amountOrNull(w.quotedCost),
                               amountOrNull(w.finalCost),
                               dateOrNull(w.shipDate),
                               dateOrNull(w.expRtnDate),
                               dateOrNull(w.receiveDate),
                               textOrNull(w.poNumber),
                               textOrNull(w.costCenter),
                               textOrNull(w.calType),
                               textOrNull(w.rma),
                               w.creditCard,
                               textOrNull(w.shippingNotes),
                               textOrNull(w.notes)};
        // Appends the eight service flags, bringing the list to 25 values for the 25 placeholders.
        for (int k = 0; k < 8; ++k)
            values << bool(w.services & (1 << k));
        qv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, WorkOrderStatus, "
                                  "WorkOrderNumber, vTag, mTag, QuotedCost, FinalCost, ShipDate, "
                                  "ExpRtnDate, ReceiveDate, PONumber, CostCenter, CalType, RMA, "
                                  "CreditCard, ShippingNotes, Notes, ServiceRequest_1, "
                                  "ServiceRequest_2, ServiceRequest_3, ServiceRequest_4, "
                                  "ServiceRequest_5, ServiceRequest_6, ServiceRequest_7, "
                                  "ServiceRequest_8) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
    }
    qv.commitTrans();
}

} // namespace

// The seeded file lives in a static temporary folder for the rest of the process. The raw handle
// is closed first so it does not keep the file that is about to be replaced.
void seed(HostFixture& host) {
    // Seeded once per test process; later hosts get a copy of that file.
    static QTemporaryDir dir;
    static QString seeded;
    host.closeRaw();
    if (!seeded.isEmpty()) {
        // A log left beside the old file would be read into the new one.
        QFile::remove(host.databasePath() + QStringLiteral("-wal"));
        QFile::remove(host.databasePath() + QStringLiteral("-shm"));
        // The old file is removed first because QFile::copy fails when the target already exists.
        if (!QFile::remove(host.databasePath()) || !QFile::copy(seeded, host.databasePath()))
            throw std::runtime_error("Cannot copy the seeded test host");
        return;
    }
    fill(host);
    // mtagOf left the raw handle open; it is closed so the file on disk is complete before it is
    // copied.
    host.closeRaw();
    const QString path = dir.filePath(QStringLiteral("seeded.db"));
    if (!dir.isValid() || !QFile::copy(host.databasePath(), path))
        throw std::runtime_error("Cannot keep the seeded test host");
    // seeded is set only after a successful copy, so a failed first seed is built again by the
    // next call.
    seeded = path;
}

// Copies every column of the first work order whose lowercased status matches, replacing only wTag
// and WorkOrderNumber with values built from the counter i. For i = 7 those are
// '{00000007-0000-4000-8000-000000000000}' and 'WX-000007'. If no row matches, nothing is
// inserted.
void copyWorkOrder(HostFixture& host, const QString& status, int copies) {
    QStringList columns;
    for (const QVariantList& row :
         host.rows(QStringLiteral("SELECT name FROM pragma_table_info('ODQ_WorkOrders')")))
        columns << row.at(0).toString();
    QStringList values;
    for (const QString& c : columns) {
        if (c.compare(QLatin1String("wTag"), Qt::CaseInsensitive) == 0)
            values << QStringLiteral("printf('{%08d-0000-4000-8000-000000000000}', i)");
        else if (c.compare(QLatin1String("WorkOrderNumber"), Qt::CaseInsensitive) == 0)
            values << QStringLiteral("printf('WX-%06d', i)");
        else
            values << c;
    }
    // Many open copies of one item's work order: a host made before the
    // index that allows one open work order per item.
    if (status.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0)
        host.exec(QStringLiteral("DROP INDEX IF EXISTS ") +
                  OwnTables::workOrdersOneOpenIndexName());
    // The recursive CTE yields i = 1 up to copies. Its first row is always produced, so a copies
    // value below 1 still inserts one copy.
    host.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < %1) INSERT INTO ODQ_WorkOrders (%2) SELECT %3 FROM n, "
                             "(SELECT * FROM ODQ_WorkOrders WHERE lower(WorkOrderStatus) = ? "
                             "LIMIT 1)")
                  .arg(copies)
                  .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
              {status.toLower()});
    // Releases the raw handle the copy used, so later connections do not compete with it for the
    // file.
    host.closeRaw();
}

} // namespace ownseed
