// sendaway-workstation: one workstation on a shared host, writing through the
// program's own code (the shipment save, the check-in close, the vendor row
// set, the work-order corrections) and nothing else: no retry of its own, so
// that only the program's code keeps the data right.
//
//   ship DSN ROUNDS      ships one item a round (an item with no open work
//                        order), work orders WS-1 .. WS-ROUNDS
//   close DSN ROUNDS     closes the oldest open WS work order a round, waiting
//                        for the other workstation to ship when none is open
//   prepare DSN          makes the two closed work orders the load rounds
//                        correct (EDIT-1, EDIT-2), once
//   load DSN ROUNDS ID LOG
//                        plays workstation ID for ROUNDS rounds of a user's
//                        clicks (below), one line per click in LOG
//   check DSN LOG...     checks the host after a load run against the logs
//                        and prints the run's figures; exits 0 when all holds
//
// A round of load: ship 1 to 5 items chosen at random from a pool of 20 (so
// that workstations collide; an item refused as out is taken off the list and
// the rest shipped, as a user would), close one or two of the open LT work
// orders, correct a vendor's contract contact through the vendor row set and a
// work order's RMA cell through the Fix Workorders statement, each with a
// marker of this click. A click is told "done", "conflict" (another
// workstation changed the row, or closed the work order, meanwhile), "out"
// (items went out meanwhile), "busy" (a lock came not free in time) or
// "failed" (any other error: the check then fails).
//
// ship and close click again after a refusal (a user would); a refusal is a
// click, never a retry inside one. All log in as the demo user through the
// data-source file ODBCINI names, and set the item's status (I4225) on
// shipping and on closing. Exit 0 when every round is done.

#include "hoststub/Host.h"
#include "maintenance/FixWorkordersSql.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/GuardedWrite.h"
#include "platform/db/Recordset.h"
#include "receiving/CheckInWrites.h"
#include "shipping/ShipmentSave.h"
#include "shipping/ShippingSql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int kMaxClicks = 100000;
constexpr int kPoolSize = 20;
const QString kSegregate = QStringLiteral("QV");
const QString kStatusField = QStringLiteral("I4225");
const QString kNull = QStringLiteral("\\N");

QString tag() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QVariant first(db::Connection& c, const QString& sql) {
    db::Recordset rs = c.openRecordset(sql);
    return rs.eof() ? QVariant() : rs.value(0);
}

QStringList column(db::Connection& c, const QString& sql, int index = 0) {
    QStringList out;
    for (db::Recordset rs = c.openRecordset(sql); !rs.eof(); rs.moveNext())
        out << rs.value(index).toString();
    return out;
}

QString textOf(const QVariant& v) {
    return v.isNull() ? kNull : v.toString();
}

void open(db::Connection& c, const QString& dsn) {
    const hoststub::DemoUser& demo = hoststub::demoUser(QString::fromLatin1(hoststub::kDemoUid));
    c.open(
        QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;").arg(dsn, demo.uid, demo.password));
}

ShippingSql::Shipment shipmentTo(const QString& vTag, const QString& number,
                                 const QString& phraseOut) {
    ShippingSql::Shipment s;
    s.workOrderNumber = number;
    s.shipDate = Clock::today();
    s.vTag = vTag;
    s.calTypeCaption = QStringLiteral("Calibration");
    s.updateStatusOnOut = true;
    s.statusField = kStatusField;
    s.phraseOut = phraseOut;
    s.segregate = kSegregate;
    return s;
}

QString firstVendor(db::Connection& c) {
    return first(c, QStringLiteral("select min(vTag) from qv.ODQ_Vendors")).toString();
}

// ---- the two-workstation roles

bool shipOne(db::Connection& c, int round, const QString& vTag) {
    db::Recordset rs = c.openRecordset(
        QStringLiteral("select top 1 mtag, I4201 from qv.inventory where mtag not in (select mTag "
                       "from qv.ODQ_WorkOrders where WorkOrderStatus = 'open') order by mtag"));
    if (rs.eof())
        return false;
    ShippingSql::Shipment s =
        shipmentTo(vTag, QStringLiteral("WS-%1").arg(round), QStringLiteral("At vendor"));
    s.shipDate = QDate(2024, 3, 15);
    ShippingSql::ShipmentItem item;
    item.wTag = tag();
    item.mTag = rs.value(0).toString();
    item.assetNumber = rs.value(1).toString();
    s.items = {item};
    return ShipmentSave::save(c, s).kind == ShipmentSave::Result::Kind::Written;
}

// One click of the check-in screen's "Just Close" on the oldest open WS work
// order: its own transaction, refused when the work order was closed meanwhile.
enum class Closed { Done, Nothing, Refused };
Closed closeOne(db::Connection& c) {
    db::Recordset rs = c.openRecordset(
        QStringLiteral("select top 1 wTag, mTag from qv.ODQ_WorkOrders where WorkOrderStatus = "
                       "'open' and WorkOrderNumber like 'WS-%' order by ShipDate, wTag"));
    if (rs.eof())
        return Closed::Nothing;
    ReceivingSql::CloseData data;
    data.receiveDate = QDate(2024, 3, 20);
    const CheckIn::Statements statements = CheckIn::closeStatements(
        {{rs.value(1).toString(), rs.value(0).toString()}}, data,
        {true, kSegregate, kStatusField, QStringLiteral("In service")}, false);
    try {
        c.beginTrans();
        if (CheckIn::runClose(c, statements) != -1) {
            c.rollbackTrans();
            return Closed::Refused;
        }
        c.commitTrans();
        return Closed::Done;
    } catch (const db::DbError& e) {
        if (c.inTransaction())
            c.rollbackTrans();
        if (e.number() != db::err::LockTimeout)
            throw;
        return Closed::Refused;
    }
}

int twoWorkstations(const QString& role, const QString& dsn, int rounds) {
    db::Connection c;
    open(c, dsn);
    const QString vTag = firstVendor(c);
    int done = 0;
    int refused = 0;
    for (int clicks = 0; done < rounds; ++clicks) {
        if (clicks > kMaxClicks) {
            std::fprintf(stderr, "%s: only %d of %d rounds done\n", qPrintable(role), done, rounds);
            return 1;
        }
        if (role == QLatin1String("ship")) {
            if (shipOne(c, done + 1, vTag))
                ++done;
            else
                ++refused;
            continue;
        }
        switch (closeOne(c)) {
        case Closed::Done:
            ++done;
            break;
        case Closed::Refused:
            ++refused;
            break;
        case Closed::Nothing:
            break;
        }
    }
    std::printf("%s: %d done, %d refused\n", qPrintable(role), done, refused);
    return 0;
}

// ---- the load rounds

const QString kPoolQuery =
    QStringLiteral(
        "select top %1 I4201, mtag from qv.inventory where I4201 <> '' and mtag not in (select "
        "mTag from qv.ODQ_WorkOrders where WorkOrderStatus = 'open' and (WorkOrderNumber is null "
        "or WorkOrderNumber not like 'LT-%')) order by I4201")
        .arg(kPoolSize);
const QString kEditTargets = QStringLiteral(
    "select wTag from qv.ODQ_WorkOrders where WorkOrderNumber like 'EDIT-%' order by wTag");
const QString kVendorTargets =
    QStringLiteral("select top 2 vTag from qv.ODQ_Vendors order by vTag");
const QString kPhraseOut = QStringLiteral("LT-Out");
const QString kPhraseIn = QStringLiteral("LT-In");

int prepare(const QString& dsn) {
    db::Connection c;
    open(c, dsn);
    if (!column(c, kEditTargets).isEmpty())
        return 0;
    const QString vTag = firstVendor(c);
    for (int n = 1; n <= 2; ++n)
        c.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, WorkOrderStatus, "
                                 "WorkOrderNumber, vTag, mTag) values ('%1', 'Closed', "
                                 "'EDIT-%2', '%3', '{EDIT-TARGET-%2}')")
                      .arg(tag())
                      .arg(n)
                      .arg(vTag));
    return 0;
}

struct Click {
    QString kind, outcome;
    long rows = 0;
    qint64 ms = 0;
    QString marker, target, read, wrote;
};

class Workstation {
public:
    Workstation(const QString& dsn, int id, QTextStream& log)
        : mId(id), mRandom(std::uint32_t(id) * 7919u + 17u), mLog(log) {
        open(mConn, dsn);
        db::Recordset rs = mConn.openRecordset(kPoolQuery);
        for (; !rs.eof(); rs.moveNext())
            mPool << Item{rs.value(0).toString(), rs.value(1).toString()};
        mVendor = firstVendor(mConn);
        mVendorTargets = column(mConn, kVendorTargets);
        mCellTargets = column(mConn, kEditTargets);
    }

    bool ready() const {
        return mPool.size() == kPoolSize && !mVendorTargets.isEmpty() && !mCellTargets.isEmpty();
    }

    void round(int n) {
        mRound = n;
        ship();
        close();
        editVendor();
        editCell();
    }

private:
    struct Item {
        QString asset, mtag;
    };

    int pick(int count) { return int(mRandom() % std::uint32_t(count)); }

    QString marker(const char* kind) {
        return QStringLiteral("LT-%1-%2-%3").arg(mId).arg(mRound).arg(QLatin1String(kind));
    }

    void write(const Click& c) {
        mLog << mId << '\t' << c.kind << '\t' << c.outcome << '\t' << c.rows << '\t' << c.ms << '\t'
             << c.marker << '\t' << c.target << '\t' << c.read << '\t' << c.wrote << '\n';
        mLog.flush();
    }

    static QString outcomeOf(const db::DbError& e) {
        if (e.number() == db::err::LockTimeout)
            return QStringLiteral("busy");
        if (e.number() == db::err::RowNotLocated)
            return QStringLiteral("conflict");
        return QStringLiteral("failed: ") + e.description().simplified();
    }

    // Items are entered as the shipping screen enters them: one that is out
    // already is refused at the entry and not listed.
    QList<Item> listItems() {
        QList<Item> chosen;
        const int count = 1 + pick(5);
        QList<int> order;
        for (int i = 0; i < mPool.size(); ++i)
            order << i;
        std::shuffle(order.begin(), order.end(), mRandom);
        for (int i = 0; i < count; ++i) {
            const Item& item = mPool.at(order.at(i));
            if (!mConn.openRecordset(ShippingSql::cmd_Enter_OutQuery(kSegregate, item.asset)).eof())
                continue;
            chosen << item;
        }
        return chosen;
    }

    void ship() {
        QList<Item> listed = listItems();
        for (int attempt = 0; !listed.isEmpty() && attempt < 2; ++attempt) {
            Click c;
            c.kind = QStringLiteral("ship");
            c.marker = marker(attempt == 0 ? "ship" : "ship2");
            ShippingSql::Shipment s = shipmentTo(mVendor, c.marker, kPhraseOut);
            for (const Item& item : listed) {
                ShippingSql::ShipmentItem i;
                i.wTag = tag();
                i.mTag = item.mtag;
                i.assetNumber = item.asset;
                s.items << i;
            }
            QElapsedTimer t;
            t.start();
            try {
                const ShipmentSave::Result r = ShipmentSave::save(mConn, s);
                c.ms = t.elapsed();
                switch (r.kind) {
                case ShipmentSave::Result::Kind::Written:
                    c.outcome = QStringLiteral("done");
                    c.rows = long(listed.size());
                    break;
                case ShipmentSave::Result::Kind::ItemsOut:
                    c.outcome = QStringLiteral("out");
                    // The user takes them off the list and ships the rest.
                    listed.erase(std::remove_if(listed.begin(), listed.end(),
                                                [&](const Item& item) {
                                                    return r.itemsOut.contains(item.asset);
                                                }),
                                 listed.end());
                    break;
                case ShipmentSave::Result::Kind::Busy:
                    c.outcome = QStringLiteral("busy");
                    break;
                case ShipmentSave::Result::Kind::NumberTaken:
                    c.outcome = QStringLiteral("failed: a typed number was re-proposed");
                    break;
                }
            } catch (const db::DbError& e) {
                c.ms = t.elapsed();
                c.outcome = outcomeOf(e);
            }
            write(c);
            if (c.outcome != QLatin1String("out"))
                return;
        }
    }

    void close() {
        QList<CheckIn::Row> listed;
        db::Recordset rs = mConn.openRecordset(
            QStringLiteral("select wTag, mTag from qv.ODQ_WorkOrders where WorkOrderStatus = "
                           "'open' and WorkOrderNumber like 'LT-%'"));
        for (; !rs.eof(); rs.moveNext())
            listed << CheckIn::Row{rs.value(1).toString(), rs.value(0).toString()};
        if (listed.isEmpty())
            return;
        std::shuffle(listed.begin(), listed.end(), mRandom);
        QList<CheckIn::Row> rows = listed.mid(0, 1 + pick(2));
        // The items in one order, so that two closing clicks take their rows'
        // locks in the same order.
        std::sort(rows.begin(), rows.end(),
                  [](const CheckIn::Row& a, const CheckIn::Row& b) { return a.mtag < b.mtag; });
        Click c;
        c.kind = QStringLiteral("close");
        c.marker = marker("close");
        ReceivingSql::CloseData data;
        data.receiveDate = Clock::today();
        data.certNumber = c.marker;
        const CheckIn::Statements statements = CheckIn::closeStatements(
            rows, data, {true, kSegregate, kStatusField, kPhraseIn}, rows.size() > 1);
        timedClick(c, [&](Click&) {
            mConn.beginTrans();
            if (CheckIn::runClose(mConn, statements) != -1)
                throw db::DbError(db::err::RowNotLocated,
                                  QStringLiteral("a work order was closed meanwhile"));
            mConn.commitTrans();
            return long(rows.size());
        });
    }

    // Runs one click's writes (body returns the rows written) and logs it; a
    // database refusal is the click's outcome, after its transaction was
    // rolled back.
    template <typename Body> void timedClick(Click c, Body body) {
        QElapsedTimer t;
        t.start();
        try {
            c.rows = body(c);
            c.outcome = QStringLiteral("done");
        } catch (const db::DbError& e) {
            if (mConn.inTransaction())
                mConn.rollbackTrans();
            c.outcome = outcomeOf(e);
        }
        c.ms = t.elapsed();
        write(c);
    }

    // One click that writes one row: body reads the row (into c.read) and
    // writes this click's marker.
    template <typename Body>
    void editClick(const char* kind, const QStringList& targets, Body body) {
        Click c;
        c.kind = QLatin1String(kind);
        c.marker = marker(kind);
        c.target = targets.at(pick(int(targets.size())));
        c.wrote = c.marker;
        timedClick(c, [&](Click& click) {
            body(click);
            return 1L;
        });
    }

    // The vendor screen's way: the row read into a row set, changed there and
    // written back by its batch update.
    void editVendor() {
        editClick("vendor", mVendorTargets, [&](Click& c) {
            db::Recordset rs = mConn.openRecordset(
                QStringLiteral("select vTag, Name, ContractContact from qv.ODQ_Vendors where "
                               "vTag = '%1'")
                    .arg(c.target));
            c.read = textOf(rs.value(QStringLiteral("ContractContact")));
            rs.setValue(QStringLiteral("ContractContact"), c.marker);
            rs.update();
            rs.updateBatch();
        });
    }

    // The Fix Workorders way: the cell's statement, carrying what the cell
    // held when it was read, in the save's transaction.
    void editCell() {
        editClick("cell", mCellTargets, [&](Click& c) {
            const QVariant read =
                first(mConn, QStringLiteral("select RMA from qv.ODQ_WorkOrders where wTag = '%1'")
                                 .arg(c.target));
            c.read = textOf(read);
            mConn.beginTrans();
            db::executeGuarded(
                mConn, FixWorkordersSql::TypedEdit(QStringLiteral("RMA"), c.marker, c.target),
                {{QStringLiteral("RMA"), read}});
            mConn.commitTrans();
        });
    }

    db::Connection mConn;
    int mId;
    int mRound = 0;
    std::mt19937 mRandom;
    QTextStream& mLog;
    QList<Item> mPool;
    QString mVendor;
    QStringList mVendorTargets, mCellTargets;
};

int load(const QString& dsn, int rounds, int id, const QString& logPath) {
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(logPath));
        return 2;
    }
    QTextStream log(&file);
    Workstation ws(dsn, id, log);
    if (!ws.ready()) {
        std::fprintf(stderr,
                     "workstation %d: the host has no pool of %d items, no vendor or no "
                     "EDIT work orders (run prepare first)\n",
                     id, kPoolSize);
        return 2;
    }
    log << "# start " << QDateTime::currentMSecsSinceEpoch() << '\n';
    for (int n = 1; n <= rounds; ++n)
        ws.round(n);
    log << "# end " << QDateTime::currentMSecsSinceEpoch() << '\n';
    return 0;
}

// ---- the check after a load run

struct Logged {
    QList<Click> clicks;
    qint64 start = 0, end = 0;
};

Logged readLogs(const QStringList& paths) {
    Logged all;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).chopped(1);
            if (line.startsWith(QLatin1String("# start ")))
                all.start = all.start ? std::min(all.start, line.mid(8).toLongLong())
                                      : line.mid(8).toLongLong();
            else if (line.startsWith(QLatin1String("# end ")))
                all.end = std::max(all.end, line.mid(6).toLongLong());
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() != 9)
                continue;
            all.clicks << Click{f[1], f[2], f[3].toLong(), f[4].toLongLong(),
                                f[5], f[6], f[7],          f[8]};
        }
    }
    return all;
}

class Checker {
public:
    explicit Checker(db::Connection& c) : mConn(c) {}

    void rule(const QString& name, const QStringList& problems) {
        if (problems.isEmpty()) {
            std::printf("OK      %s\n", qPrintable(name));
            return;
        }
        mFailed = true;
        std::printf("FAILED  %s: %s\n", qPrintable(name),
                    qPrintable(problems.mid(0, 5).join(QStringLiteral("; "))));
    }
    bool failed() const { return mFailed; }

    QStringList oneOpenPerItem() {
        return column(mConn, QStringLiteral("select mTag from qv.ODQ_WorkOrders where "
                                            "WorkOrderStatus = 'open' group by mTag having "
                                            "count(*) > 1"));
    }

    // An item out has the check-out text, an item back the check-in text.
    QStringList statusesFollowWorkOrders() {
        QStringList problems;
        db::Recordset rs = mConn.openRecordset(kPoolQuery);
        for (; !rs.eof(); rs.moveNext()) {
            const QString asset = rs.value(0).toString();
            const QString mtag = rs.value(1).toString();
            const int open =
                count(QStringLiteral("WorkOrderStatus = 'open' and mTag = '%1'").arg(mtag));
            const int shipped =
                count(QStringLiteral("WorkOrderNumber like 'LT-%' and mTag = '%1'").arg(mtag));
            const QString status =
                first(mConn,
                      QStringLiteral("select I4225 from qv.inventory where mtag = '%1'").arg(mtag))
                    .toString();
            const QString expected = open > 0 ? kPhraseOut : shipped > 0 ? kPhraseIn : status;
            if (status != expected)
                problems << QStringLiteral("%1 is \"%2\" with %3 open of %4 shipped")
                                .arg(asset, status)
                                .arg(open)
                                .arg(shipped);
        }
        return problems;
    }

    // A click wrote all its rows or none.
    QStringList wholeClicks(const QList<Click>& clicks) {
        QStringList problems;
        for (const Click& c : clicks) {
            long found = -1;
            if (c.kind == QLatin1String("ship"))
                found = count(QStringLiteral("WorkOrderNumber = '%1'").arg(c.marker));
            else if (c.kind == QLatin1String("close"))
                found = count(QStringLiteral("CertNumber = '%1' and WorkOrderStatus = 'closed'")
                                  .arg(c.marker));
            else
                continue;
            const long expected = c.outcome == QLatin1String("done") ? c.rows : 0;
            if (found != expected)
                problems << QStringLiteral("%1 (%2): %3 rows, %4 expected")
                                .arg(c.marker, c.outcome)
                                .arg(found)
                                .arg(expected);
        }
        return problems;
    }

    // Every edit told "done" is in the row's history, each one reading what the
    // one before it wrote, and the row holds the last; an edit told "conflict"
    // left no trace. A write that overwrote another unseen would read a value
    // another edit read too, and break the chain.
    QStringList editsKept(const QList<Click>& clicks, const QString& kind, const QString& table,
                          const QString& key, const QString& field) {
        QStringList problems;
        QHash<QString, QList<Click>> byTarget;
        for (const Click& c : clicks)
            if (c.kind == kind)
                byTarget[c.target] << c;
        for (auto it = byTarget.cbegin(); it != byTarget.cend(); ++it) {
            QHash<QString, QString> next; // read -> wrote, of the stored edits
            QSet<QString> written, refusedWrites;
            for (const Click& c : it.value()) {
                if (c.outcome != QLatin1String("done")) {
                    refusedWrites.insert(c.wrote);
                    continue;
                }
                if (next.contains(c.read))
                    problems << QStringLiteral("%1 and %2 both overwrote %3")
                                    .arg(next.value(c.read), c.wrote, c.read);
                next.insert(c.read, c.wrote);
                written.insert(c.wrote);
            }
            QStringList starts;
            for (auto e = next.cbegin(); e != next.cend(); ++e)
                if (!written.contains(e.key()))
                    starts << e.key();
            const QString final =
                textOf(first(mConn, QStringLiteral("select %1 from %2 where %3 = '%4'")
                                        .arg(field, table, key, it.key())));
            if (next.isEmpty())
                continue;
            if (starts.size() != 1) {
                problems
                    << QStringLiteral("%1: the stored edits are not one history").arg(it.key());
                continue;
            }
            QString value = starts.first();
            int steps = 0;
            while (next.contains(value) && steps <= next.size()) {
                value = next.value(value);
                ++steps;
            }
            if (steps != next.size() || value != final)
                problems << QStringLiteral("%1 holds %2; its last stored edit wrote %3")
                                .arg(it.key(), final, value);
            for (const QString& w : refusedWrites)
                if (w == final || next.contains(w))
                    problems << QStringLiteral("%1 was refused but written").arg(w);
        }
        return problems;
    }

    QStringList nothingFailed(const QList<Click>& clicks) {
        QStringList problems;
        for (const Click& c : clicks)
            if (c.outcome.startsWith(QLatin1String("failed")))
                problems << c.marker + QStringLiteral(": ") + c.outcome;
        return problems;
    }

private:
    int count(const QString& where) {
        return first(mConn, QStringLiteral("select count(*) from qv.ODQ_WorkOrders where ") + where)
            .toInt();
    }

    db::Connection& mConn;
    bool mFailed = false;
};

qint64 percentile(QList<qint64> values, double p) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int rank = std::max(1, int(std::ceil(p * double(values.size()))));
    return values.at(rank - 1);
}

void printFigures(const Logged& logged) {
    QList<qint64> all;
    QHash<QString, QList<qint64>> byKind;
    QHash<QString, int> refusals;
    for (const Click& c : logged.clicks) {
        all << c.ms;
        byKind[c.kind] << c.ms;
        if (c.outcome != QLatin1String("done"))
            ++refusals[c.kind + QLatin1Char(' ') + c.outcome.section(QLatin1Char(':'), 0, 0)];
    }
    const double seconds = double(std::max<qint64>(1, logged.end - logged.start)) / 1000.0;
    std::printf("FIGURES clicks=%lld seconds=%.1f clicks_per_second=%.1f p50_ms=%lld p95_ms=%lld",
                qint64(all.size()), seconds, double(all.size()) / seconds, percentile(all, 0.5),
                percentile(all, 0.95));
    int conflicts = 0;
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it)
        conflicts += it.value();
    std::printf(" refused=%d\n", conflicts);
    QStringList kinds = byKind.keys();
    kinds.sort();
    for (const QString& kind : kinds)
        std::printf("KIND %s clicks=%lld p50_ms=%lld p95_ms=%lld\n", qPrintable(kind),
                    qint64(byKind.value(kind).size()), percentile(byKind.value(kind), 0.5),
                    percentile(byKind.value(kind), 0.95));
    QStringList refused = refusals.keys();
    refused.sort();
    for (const QString& what : refused)
        std::printf("REFUSED %s %d\n", qPrintable(what), refusals.value(what));
}

int check(const QString& dsn, const QStringList& logs) {
    db::Connection c;
    open(c, dsn);
    const Logged logged = readLogs(logs);
    Checker checker(c);
    checker.rule(QStringLiteral("clicks were logged"),
                 logged.clicks.isEmpty() ? QStringList{QStringLiteral("none")} : QStringList());
    checker.rule(QStringLiteral("no click failed"), checker.nothingFailed(logged.clicks));
    checker.rule(QStringLiteral("at most one open work order per item"), checker.oneOpenPerItem());
    checker.rule(QStringLiteral("every item's status follows its work orders"),
                 checker.statusesFollowWorkOrders());
    checker.rule(QStringLiteral("every click wrote all its rows or none"),
                 checker.wholeClicks(logged.clicks));
    checker.rule(QStringLiteral("every vendor edit stored or refused, never lost"),
                 checker.editsKept(logged.clicks, QStringLiteral("vendor"),
                                   QStringLiteral("qv.ODQ_Vendors"), QStringLiteral("vTag"),
                                   QStringLiteral("ContractContact")));
    checker.rule(QStringLiteral("every work-order cell edit stored or refused, never lost"),
                 checker.editsKept(logged.clicks, QStringLiteral("cell"),
                                   QStringLiteral("qv.ODQ_WorkOrders"), QStringLiteral("wTag"),
                                   QStringLiteral("RMA")));
    printFigures(logged);
    return checker.failed() ? 1 : 0;
}

int usage() {
    std::fputs("usage: sendaway-workstation ship|close DSN ROUNDS\n"
               "       sendaway-workstation prepare DSN\n"
               "       sendaway-workstation load DSN ROUNDS ID LOG\n"
               "       sendaway-workstation check DSN LOG...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString role = args.value(1);
    try {
        if ((role == QLatin1String("ship") || role == QLatin1String("close")) && args.size() == 4)
            return twoWorkstations(role, args[2], args[3].toInt());
        if (role == QLatin1String("prepare") && args.size() == 3)
            return prepare(args[2]);
        if (role == QLatin1String("load") && args.size() == 6)
            return load(args[2], args[3].toInt(), args[4].toInt(), args[5]);
        if (role == QLatin1String("check") && args.size() >= 4)
            return check(args[2], args.mid(3));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(role), e.what());
        return 1;
    }
    return usage();
}
