// sendaway-workstation: one workstation of the two-workstation test, running
// the program's own shipping and closing statements on a shared host.
//
//   ship DSN ROUNDS    ships one item a round (an item with no open work
//                      order), work orders WS-1 .. WS-ROUNDS
//   close DSN ROUNDS   closes the oldest open work order a round, waiting for
//                      the other workstation to ship when none is open
//
// Both log in as the demo user through the data-source file ODBCINI names, and
// set the item's status (I4225) on shipping and on closing. A round that meets
// the other's lock is tried again. Exits 0 when every round is done.

#include "hoststub/Host.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "receiving/ReceivingSql.h"
#include "shipping/ShippingSql.h"

#include <QCoreApplication>
#include <QUuid>
#include <cstdio>

namespace {

constexpr int kMaxTries = 100000;

QString tag() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QVariant first(db::Connection& c, const QString& sql) {
    db::Recordset rs = c.openRecordset(sql);
    return rs.eof() ? QVariant() : rs.value(0);
}

// Runs one round in a transaction; false when it found nothing to do.
template <typename Round> bool inTransaction(db::Connection& c, Round round) {
    for (int attempt = 0; attempt < kMaxTries; ++attempt) {
        c.beginTrans();
        try {
            const bool done = round();
            c.commitTrans();
            return done;
        } catch (const db::DbError& e) {
            if (c.inTransaction())
                c.rollbackTrans();
            if (e.number() != db::err::LockTimeout)
                throw;
        }
    }
    throw db::DbError(db::err::LockTimeout, QStringLiteral("the lock never came free"));
}

bool shipOne(db::Connection& c, int round, const QString& vTag) {
    const QString mTag = first(c, QStringLiteral("select top 1 mtag from qv.inventory where mtag "
                                                 "not in (select mTag from qv.ODQ_WorkOrders "
                                                 "where WorkOrderStatus = 'open') order by mtag"))
                             .toString();
    if (mTag.isEmpty())
        return false;
    ShippingSql::Shipment s;
    s.workOrderNumber = QStringLiteral("WS-%1").arg(round);
    s.shipDate = QDate(2024, 3, 15);
    s.vTag = vTag;
    s.calTypeCaption = QStringLiteral("Calibration");
    s.updateStatusOnOut = true;
    s.statusField = QStringLiteral("I4225");
    s.phraseOut = QStringLiteral("At vendor");
    s.segregate = QStringLiteral("QV");
    ShippingSql::ShipmentItem item;
    item.wTag = tag();
    item.mTag = mTag;
    s.items = {item};
    c.execute(ShippingSql::cmd_SaveRecord_Batch(s));
    return true;
}

bool closeOne(db::Connection& c) {
    db::Recordset rs = c.openRecordset(
        QStringLiteral("select top 1 wTag, mTag from qv.ODQ_WorkOrders where WorkOrderStatus = "
                       "'open' and WorkOrderNumber like 'WS-%' order by ShipDate, wTag"));
    if (rs.eof())
        return false;
    const QString wTag = rs.value(0).toString();
    const QString mTag = rs.value(1).toString();
    ReceivingSql::CloseData data;
    data.receiveDate = QDate(2024, 3, 20);
    const db::ExecOutcome out = c.run(ReceivingSql::CloseMultipleWorkorders(
        {ReceivingSql::CloseStatusStatement(QStringLiteral("QV"), QStringLiteral("I4225"),
                                            QStringLiteral("In service"), mTag)},
        {ReceivingSql::CloseWorkOrderStatement(data, wTag, true)}));
    if (out.statementRowsAffected != QList<long>{1, 1})
        throw db::DbError(db::err::StatementRejected,
                          QStringLiteral("closing %1 changed other rows than its own").arg(wTag));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 ||
        (args[1] != QLatin1String("ship") && args[1] != QLatin1String("close"))) {
        std::fputs("usage: sendaway-workstation ship|close DSN ROUNDS\n", stderr);
        return 2;
    }
    const int rounds = args[3].toInt();
    const hoststub::DemoUser& demo = hoststub::demoUser(QString::fromLatin1(hoststub::kDemoUid));
    try {
        db::Connection c;
        c.open(QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;")
                   .arg(args[2], demo.uid, demo.password));
        const QString vTag =
            first(c, QStringLiteral("select min(vTag) from qv.ODQ_Vendors")).toString();
        int done = 0;
        for (int tries = 0; done < rounds; ++tries) {
            if (tries > kMaxTries) {
                std::fprintf(stderr, "%s: only %d of %d rounds done\n", qPrintable(args[1]), done,
                             rounds);
                return 1;
            }
            const bool did = args[1] == QLatin1String("ship")
                                 ? inTransaction(c, [&] { return shipOne(c, done + 1, vTag); })
                                 : inTransaction(c, [&] { return closeOne(c); });
            if (did)
                ++done;
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), e.what());
        return 1;
    }
    return 0;
}
