/*
 * Builds large installations for the benchmarks. It lays out the demo host installation, creates
 * the program's own tables over an ODBC connection as the system manager, then writes vendors,
 * work orders and, optionally, their history rows and first promises straight through the SQLite C
 * API in one transaction. Choices, costs and dates come from a generator seeded with Options::seed
 * and are dated back from a reference day, while every key is a fresh UUID. layOutForReading can
 * keep one laid-out installation per set of options in a cache folder, and logInAsDemo fills the
 * application state that screens read.
 */
#include "BigData.h"

#include "core/AppState.h"
#include "hostdb/CalibrationData.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/sqlite/Functions.h"
#include "schema/Options.h"
#include "schema/OwnTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <random>
#include <sqlite3.h>

namespace bigdata {
namespace {

// Runs each statement of a fresh installation on the demo DSN. When withIndexes is false,
// statements that also appear in the work orders' index list are skipped, so the work orders table
// is left without those indexes.
void createOwnTables(const hoststub::Installation& inst, bool withIndexes) {
    const hoststub::DemoUser& qv =
        hoststub::demoUser(QString::fromLatin1(hoststub::kSystemManagerUid));
    db::Connection conn;
    conn.open(QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;")
                  .arg(QString::fromLatin1(hoststub::kDemoDsn), qv.uid, qv.password));
    const QStringList indexes = OwnTables::workOrdersIndexes();
    for (const QString& sql : OwnTables::freshInstallation())
        if (withIndexes || !indexes.contains(sql))
            conn.execute(sql);
    Q_UNUSED(inst);
}

// Returns a new braced, upper-case UUID as UTF-8 text on every call. It is the key of every
// vendor, work order and history row inserted below.
QByteArray tag() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toUtf8();
}

// Owns one sqlite3 handle and closes it in the destructor. exec and prepare turn any engine error
// into a HostError carrying the engine's message.
struct Db {
    sqlite3* db = nullptr;
    // The own tables' defaults call the engine's functions, so they are made
    // known here as the program's connections know them.
    const QString user = QString::fromLatin1(hoststub::kSystemManagerUid);
    explicit Db(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw hoststub::HostError(QStringLiteral("Cannot open %1").arg(path));
        // registerFunctions is given the address of the member user, which stays alive until the
        // destructor body has closed the handle.
        db::sqlite::registerFunctions(db, &user);
    }
    ~Db() { sqlite3_close(db); }
    void exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            const QString text = QString::fromUtf8(msg);
            // The message is copied into text before it is freed, since the throw still needs it.
            sqlite3_free(msg);
            throw hoststub::HostError(text);
        }
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw hoststub::HostError(QString::fromUtf8(sqlite3_errmsg(db)));
        return st;
    }
};

void bindText(sqlite3_stmt* st, int col, const QByteArray& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary QByteArray passed in may die
    // right after the bind.
    sqlite3_bind_text(st, col, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void bindDate(sqlite3_stmt* st, int col, const QDate& d) {
    bindText(st, col, d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
}

// Every insert runs inside the BEGIN below and is committed together at the end.
void fillOwnTables(const hoststub::Installation& inst, const Options& o, const QDate& today) {
    Db db(inst.databasePath);
    db.exec("BEGIN");
    std::mt19937 rng(o.seed);
    static const char* names[] = {"Northwind", "Harbor", "Summit",  "Keystone", "Meridian",
                                  "Beacon",    "Cedar",  "Granite", "Lakeside", "Pioneer"};
    static const char* kinds[] = {"Calibration", "Metrology", "Instruments", "Standards Lab",
                                  "Test Services"};
    QVector<QByteArray> vendorTags;
    sqlite3_stmt* v = db.prepare(
        "INSERT INTO ODQ_Vendors (vTag, Name, Address, City, State, PostalCode, Country, "
        "VendorActive, VendorApproved, AvgTimeGone) VALUES (?, ?, ?, ?, ?, ?, 'USA', 1, ?, ?)");
    // Vendor names cycle through 10 names and 5 kinds with a running number. For example, i=23
    // gives names[3], kinds[2] and 24, so "Keystone Instruments 24", at "123 Industrial Way",
    // postal code 45023. VendorApproved is 0 or 1, and AvgTimeGone falls in 5..34.
    for (int i = 0; i < o.vendors; ++i) {
        vendorTags << tag();
        bindText(v, 1, vendorTags.last());
        bindText(v, 2,
                 QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(names[i % 10]), QLatin1String(kinds[(i / 10) % 5]))
                     .arg(i + 1)
                     .toUtf8());
        bindText(v, 3, QStringLiteral("%1 Industrial Way").arg(100 + i).toUtf8());
        bindText(v, 4, QByteArrayLiteral("Springfield"));
        bindText(v, 5, QByteArrayLiteral("OH"));
        bindText(v, 6, QString::number(45000 + i).toUtf8());
        sqlite3_bind_int(v, 7, int(rng() % 2));
        sqlite3_bind_int(v, 8, 5 + int(rng() % 30));
        sqlite3_step(v);
        sqlite3_reset(v);
    }
    sqlite3_finalize(v);

    QVector<QByteArray> items;
    // Work orders point at the items the host layout put in inventory.
    sqlite3_stmt* m = db.prepare("SELECT mtag FROM inventory");
    while (sqlite3_step(m) == SQLITE_ROW)
        items << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m, 0)));
    sqlite3_finalize(m);
    // Both lists must be non-empty, because the picks below take rng() modulo their sizes.
    if (items.isEmpty() || vendorTags.isEmpty())
        throw hoststub::HostError(QStringLiteral("No items or vendors to make work orders for"));

    sqlite3_stmt* h = nullptr;
    sqlite3_stmt* p = nullptr;
    // The history statements are prepared only when history rows are wanted. Otherwise h stays
    // null, and every history insert below is guarded by it.
    if (o.historyRowsPerOrder > 0) {
        h = db.prepare("INSERT INTO ODQ_WorkOrderHistory (hTag, wTag, ColumnName, OldValue, "
                       "NewValue, Screen) VALUES (?, ?, ?, ?, ?, ?)");
        p = db.prepare("INSERT INTO ODQ_PromisedReturns (wTag, ExpRtnDate) VALUES (?, ?)");
    }
    // An empty before value is stored as NULL OldValue.
    const auto addHistory = [&](const QByteArray& wTag, const char* column,
                                const QByteArray& before, const QByteArray& after,
                                const char* screen) {
        bindText(h, 1, tag());
        bindText(h, 2, wTag);
        bindText(h, 3, QByteArray(column));
        if (before.isEmpty())
            sqlite3_bind_null(h, 4);
        else
            bindText(h, 4, before);
        bindText(h, 5, after);
        bindText(h, 6, QByteArray(screen));
        sqlite3_step(h);
        sqlite3_reset(h);
    };
    sqlite3_stmt* w = db.prepare(
        "INSERT INTO ODQ_WorkOrders (wTag, WorkOrderStatus, WorkOrderNumber, vTag, mTag, "
        "QuotedCost, FinalCost, ShipDate, ExpRtnDate, CalDate, ReceiveDate, PONumber, CreditCard, "
        "CostCenter, CalType, ServiceRequest_1, Notes, ShippingNotes, RMA, CertNumber) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    static const char* calTypes[] = {"ISO STD 17025", "Z-540 with data", "Z-540 w/o data",
                                     "NIST Traceable"};
    // An item is out with one vendor at a time: one open work order per item.
    QSet<int> itemsOut;
    for (int i = 0; i < o.workOrders; ++i) {
        const int item = int(rng() % items.size());
        // An item already out is never opened again, so the share of open orders can come out
        // below openPercent. With openPercent 10, about one roll in ten asks for an open order.
        const bool open = int(rng() % 100) < o.openPercent && !itemsOut.contains(item);
        if (open)
            itemsOut.insert(item);
        // Open work orders went out lately; closed ones came back before today.
        const QDate ship =
            open ? today.addDays(-1 - int(rng() % 60)) : today.addDays(-60 - int(rng() % 1800));
        const QByteArray wTag = tag();
        bindText(w, 1, wTag);
        bindText(w, 2, open ? QByteArrayLiteral("Open") : QByteArrayLiteral("Closed"));
        bindText(w, 3, QByteArray::number(100000 + i));
        bindText(w, 4, vendorTags[int(rng() % vendorTags.size())]);
        bindText(w, 5, items[item]);
        // (5000 + 0..199999) / 100 gives a quoted cost from 50.00 to 2049.99.
        sqlite3_bind_double(w, 6, double(5000 + rng() % 200000) / 100.0);
        bindDate(w, 8, ship);
        // The promise falls 14..43 days after shipping. It is stored on the work order and, with
        // history, as the order's first promise row.
        const QDate promised = ship.addDays(14 + int(rng() % 30));
        bindDate(w, 9, promised);
        if (h) {
            bindText(p, 1, wTag);
            bindDate(p, 2, promised);
            sqlite3_step(p);
            sqlite3_reset(p);
            // With history, each order gets one promise row and a Shipping status row. The loops
            // below add historyRowsPerOrder - 1 more, so each order ends with historyRowsPerOrder
            // history rows.
            addHistory(wTag, "WorkOrderStatus", {}, "Open", "Shipping");
        }
        if (open) {
            for (int k = 1; h && k < o.historyRowsPerOrder; ++k)
                addHistory(wTag, "Notes", {}, QByteArray("Called vendor ") + QByteArray::number(k),
                           "Update Notes");
            // sqlite3_reset keeps bindings, so these columns must be set to NULL explicitly.
            // Otherwise an open order would inherit the previous closed order's FinalCost, dates
            // and certificate.
            sqlite3_bind_null(w, 7);
            sqlite3_bind_null(w, 10);
            sqlite3_bind_null(w, 11);
            sqlite3_bind_null(w, 20);
        } else {
            // Receipt falls 5..54 days after shipping, and CalDate is set two days before receipt.
            const QDate back = ship.addDays(5 + int(rng() % 50));
            sqlite3_bind_double(w, 7, double(5000 + rng() % 200000) / 100.0);
            bindDate(w, 10, back.addDays(-2));
            bindDate(w, 11, back);
            bindText(w, 20, QByteArray("C-") + QByteArray::number(int(rng() % 900000)));
            if (h) {
                const QByteArray day = back.toString(Qt::ISODate).toUtf8();
                // Odd k adds a receive-date row and even k a status change from Open to Closed.
                // With 3 rows per order, a closed order gets Shipping, ReceiveDate, then the
                // closing change.
                for (int k = 1; k < o.historyRowsPerOrder; ++k)
                    if (k % 2 == 1)
                        addHistory(wTag, "ReceiveDate", {}, day, "Check-in");
                    else
                        addHistory(wTag, "WorkOrderStatus", "Open", "Closed", "Check-in");
            }
        }
        bindText(w, 12, QByteArray("PO-") + QByteArray::number(20000 + i));
        // About one order in ten is marked CreditCard, one in five gets Notes and one in seven
        // shipping notes.
        sqlite3_bind_int(w, 13, rng() % 10 == 0 ? 1 : 0);
        bindText(w, 14, QByteArray("CC-") + QByteArray::number(int(rng() % 60)));
        bindText(w, 15, QByteArray(calTypes[rng() % 4]));
        sqlite3_bind_int(w, 16, 1);
        if (rng() % 5 == 0)
            bindText(w, 17,
                     QByteArrayLiteral("Customer asked for as-found data.\r\nCall before repair."));
        else
            sqlite3_bind_null(w, 17);
        if (rng() % 7 == 0)
            bindText(w, 18, QByteArrayLiteral("Ship in the original case."));
        else
            sqlite3_bind_null(w, 18);
        bindText(w, 19, QByteArray("RMA") + QByteArray::number(int(rng() % 90000)));
        sqlite3_step(w);
        sqlite3_reset(w);
    }
    sqlite3_finalize(w);
    if (h) {
        sqlite3_finalize(h);
        sqlite3_finalize(p);
    }
    db.exec("COMMIT");
}

} // namespace

hoststub::Installation layOut(const QString& dir, const Options& options) {
    // An invalid referenceDate falls back to the clock's today, which then dates both the host and
    // every row.
    const QDate today = options.referenceDate.isValid() ? options.referenceDate : Clock::today();
    hoststub::HostOptions host = hoststub::HostOptions::benchmark(options.items);
    host.referenceDate = today;
    const hoststub::Installation inst = hoststub::layOutDemoInstallation(dir, host);
    // ODBCINI and WINDIR are set before createOwnTables, so the DSN connection opened there is
    // looked up in this installation's files.
    qputenv("ODBCINI", inst.odbcIniPath.toUtf8());
    qputenv("WINDIR", inst.windowsDir.toUtf8());
    createOwnTables(inst, options.indexes);
    fillOwnTables(inst, options, today);
    return inst;
}

hoststub::Installation layOutForReading(const QString& dir, const Options& options) {
    const QString cache = qEnvironmentVariable("SENDAWAY_BENCH_CACHE");
    if (cache.isEmpty())
        return layOut(dir, options);
    // The folder name encodes every option that shapes the data. For example, history(1000000, 10)
    // with 3 history rows per order gives "i100000-v200-w1000000-o10-s7-ix-2024-03-15-h3".
    const QString name =
        QStringLiteral("i%1-v%2-w%3-o%4-s%5-%6-%7-h%8")
            .arg(options.items)
            .arg(options.vendors)
            .arg(options.workOrders)
            .arg(options.openPercent)
            .arg(options.seed)
            .arg(options.indexes ? QStringLiteral("ix") : QStringLiteral("noix"))
            .arg(options.referenceDate.isValid() ? options.referenceDate.toString(Qt::ISODate)
                                                 : QStringLiteral("today"))
            .arg(options.historyRowsPerOrder);
    const QString folder = QDir(cache).filePath(name);
    const QString complete = QDir(folder).filePath(QStringLiteral("complete"));
    // The marker is written only after layOut returns. A run that stops or throws midway leaves no
    // marker, and the next run removes the folder and lays it out again.
    if (!QFileInfo::exists(complete)) {
        QDir(folder).removeRecursively();
        layOut(folder, options);
        QFile mark(complete);
        mark.open(QIODevice::WriteOnly);
    }
    const hoststub::Installation inst = hoststub::installationAt(folder);
    // The environment is pointed at the cached installation, as layOut would have left it.
    qputenv("ODBCINI", inst.odbcIniPath.toUtf8());
    qputenv("WINDIR", inst.windowsDir.toUtf8());
    return inst;
}

Options history(int workOrders, int openPercent) {
    Options options;
    options.items = 100000;
    options.workOrders = workOrders;
    options.openPercent = openPercent;
    options.referenceDate = QDate(2024, 3, 15);
    // The clock is pinned to 10:30 on the reference day, so the program's today matches the day
    // the rows were dated from.
    Clock::setFixed(QDateTime(options.referenceDate, QTime(10, 30)));
    return options;
}

void logInAsDemo() {
    AppState& s = appState();
    // The connection and user fields are set before the three General calls, which run last.
    const hoststub::DemoUser& demo = hoststub::demoUser(QString::fromLatin1(hoststub::kDemoUid));
    s.gConn = std::make_unique<db::Connection>();
    s.gConn->open(QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;")
                      .arg(QString::fromLatin1(hoststub::kDemoDsn), demo.uid, demo.password));
    s.gLoggedIn = true;
    s.gUID = demo.uid;
    s.gSegregate = demo.segregate;
    s.gUserLevel = demo.level;
    s.gDesktop = QStringLiteral("Default");
    s.gTitleSet = 1;
    s.gLCID = 1033;
    s.gFieldSep = QString(QChar(31));
    s.gDateFormat = QStringLiteral("m/d/yyyy");
    General::Open_Me2Customiz_And_DbConfig();
    General::Get_NonWorkDays();
    General::Get_Options();
}

} // namespace bigdata
