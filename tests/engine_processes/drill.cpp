// sendaway-enginedrill: one side of a test that needs two processes on one
// host file (the scripts beside this file run it).
//
//   layout DIR            a fresh stand-in host installation in DIR
//   write DIR ROWS STOP   in rounds until the file STOP exists: one batch that
//                         inserts ROWS rows in a transaction, then one that
//                         deletes them; writes DIR/writing after the first
//   login DIR COUNT       logs in COUNT times as the demo user and reads the
//                         user's row; prints each failure, exits 1 on any
//   hold DIR ROWS         inserts ROWS rows in an open transaction, prints
//                         "inserted" and waits to be killed
//   count DIR             prints how many of the rows "hold" inserts are there,
//                         and says so when the file fails its integrity check

#include "hoststub/Host.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/sqlite/Functions.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace {

const char* kUsage = "usage: sendaway-enginedrill layout|write|login|hold|count DIR [N] [STOP]\n";

QString demoLogin() {
    const hoststub::DemoUser& demo = hoststub::demoUser(QString::fromLatin1(hoststub::kDemoUid));
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;")
        .arg(QString::fromLatin1(hoststub::kDemoDsn), demo.uid, demo.password);
}

// ROWS value rows of one field number, as one batch of inserts.
QString insertBatch(const QString& fieldNumber, int rows) {
    QStringList statements;
    for (int i = 0; i < rows; ++i)
        statements << QStringLiteral(
                          "insert into qv.valfield (fldnum, val) values ('%1', 'value %2');")
                          .arg(fieldNumber)
                          .arg(i);
    return statements.join(QLatin1Char('\n'));
}

int write(const QString& dir, int rows, const QString& stopFile) {
    db::Connection conn;
    conn.open(demoLogin());
    bool announced = false;
    while (!QFile::exists(stopFile)) {
        conn.beginTrans();
        conn.execute(insertBatch(QStringLiteral("9001"), rows));
        if (!announced) {
            QFile mark(dir + QStringLiteral("/writing"));
            mark.open(QIODevice::WriteOnly);
            announced = true;
        }
        conn.commitTrans();
        conn.execute(QStringLiteral("delete from qv.valfield where fldnum = '9001'"));
    }
    return 0;
}

int login(int count) {
    QTextStream out(stdout);
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        try {
            db::Connection conn;
            conn.open(demoLogin());
            db::Recordset rs = conn.openRecordset(
                QStringLiteral("Select * from qv.userlist where qvuser = 'demo'"));
            if (rs.eof())
                throw db::DbError(0, QStringLiteral("no user row"));
        } catch (const db::DbError& e) {
            ++failures;
            out << "log-in " << i + 1 << " failed: " << db::hexNumber(e.number()) << " "
                << e.description() << "\n";
        }
    }
    out << count - failures << " of " << count << " log-ins succeeded\n";
    return failures == 0 ? 0 : 1;
}

int hold(int rows) {
    db::Connection conn;
    conn.open(demoLogin());
    conn.beginTrans();
    conn.execute(insertBatch(QStringLiteral("9002"), rows));
    std::printf("inserted\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

int count(const QString& dir) {
    db::Connection conn;
    conn.open(demoLogin());
    const long rows =
        conn.openRecordset(QStringLiteral("select count(*) from qv.valfield where fldnum = '9002'"))
            .value(0)
            .toLongLong();
    conn.close();
    // The engine's own check of the file, pages and indexes alike.
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + QStringLiteral("/host.db")).toUtf8().constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    static const QString user = QStringLiteral("QV");
    db::sqlite::registerFunctions(db, &user);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    const bool sound =
        sqlite3_step(st) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::printf("%ld%s\n", rows, sound ? "" : " (the file fails its integrity check)");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString command = args[0];
    const QString dir = args[1];
    qputenv("ODBCINI", (dir + QStringLiteral("/odbc.ini")).toLocal8Bit());
    try {
        if (command == QLatin1String("layout")) {
            hoststub::layOutDemoInstallation(dir, hoststub::HostOptions::forTests());
            return 0;
        }
        if (command == QLatin1String("write") && args.size() == 4)
            return write(dir, args[2].toInt(), args[3]);
        if (command == QLatin1String("login") && args.size() == 3)
            return login(args[2].toInt());
        if (command == QLatin1String("hold") && args.size() == 3)
            return hold(args[2].toInt());
        if (command == QLatin1String("count"))
            return count(dir);
    } catch (const db::DbError& e) {
        QTextStream(stderr) << db::hexNumber(e.number()) << " " << e.description() << "\n";
        return 1;
    } catch (const hoststub::HostError& e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
