// sendaway-sql: runs host-dialect SQL against a data source, the way the program
// connects, for administrators and for checking the dialect by hand.

#include "hoststub/Procedures.h"
#include "platform/Terminal.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <cstdio>

namespace {

// Printed to stdout for --help with exit code 0, and to stderr with exit code 2 when the argument
// count is wrong.
const char* kUsage =
    "usage: sendaway-sql [--explain] DSN UID\n"
    "Reads statements or begin..end batches from standard input; a line holding only\n"
    "\"go\" ends one command. The password comes from the environment variable\n"
    "SENDAWAY_PWD, or is asked for on the terminal.\n"
    "  --explain   print the SQL the engine would run instead of running it\n";

// Turns one value into a table cell: NULL for null, dates and timestamps in fixed forms whatever
// the locale, and booleans as 1 or 0.
QString cell(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    QString text;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        break;
    case QMetaType::Bool:
        text = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    default:
        text = v.toString();
    }
    // Keep one row on one line and one value in one column.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // Backslashes were doubled first, so a stored backslash followed by "n" prints as "\\n" and
    // never reads as an escaped newline.
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return text;
}

// Writes a header line of field names, then one line per row, all separated by tabs.
void printRows(QTextStream& out, const db::ResultData& rows) {
    QStringList header;
    for (const db::Field& f : rows.fields)
        header << f.name;
    out << header.join(QLatin1Char('\t')) << '\n';
    for (int r = 0; r < rows.rowCount; ++r) {
        QStringList line;
        for (int c = 0; c < rows.fields.size(); ++c)
            line << cell(rows.value(r, c));
        out << line.join(QLatin1Char('\t')) << '\n';
    }
}

void reportError(const db::DbError& e) {
    // Errors go to stderr as the error number in hex followed by its description.
    QTextStream(stderr) << db::hexNumber(e.number()) << ": " << e.description() << '\n';
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    hoststub::registerProcedures();
    QStringList args = app.arguments().mid(1);
    // --explain is removed wherever it appears, and exactly DSN and UID must remain.
    const bool explain = args.removeAll(QStringLiteral("--explain")) > 0;
    if (args.contains(QStringLiteral("--help")) || args.size() != 2) {
        fputs(kUsage, args.contains(QStringLiteral("--help")) ? stdout : stderr);
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    QString password = qEnvironmentVariable("SENDAWAY_PWD");
    // A SENDAWAY_PWD that is set but empty is used as it is; the prompt appears only when the
    // variable is absent.
    if (!qEnvironmentVariableIsSet("SENDAWAY_PWD"))
        password = terminal::askHidden(QStringLiteral("Password: "));

    db::Connection conn;
    try {
        // If the connection fails, the error is reported and the program exits with 1 before
        // reading any input.
        conn.open(QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;")
                      .arg(args[0], args[1], password));
    } catch (const db::DbError& e) {
        reportError(e);
        return 1;
    }

    QTextStream in(stdin);
    QTextStream out(stdout);
    QString command;
    auto runCommand = [&]() -> bool {
        const QString sql = command.trimmed();
        // The buffer is emptied before the command runs, so a failed command is not sent again
        // with the next one. A blank command counts as success.
        command.clear();
        if (sql.isEmpty())
            return true;
        try {
            if (explain) {
                out << conn.explain(sql) << '\n';
            } else {
                const db::ExecOutcome outcome = conn.run(sql);
                if (outcome.rows)
                    printRows(out, *outcome.rows);
                else
                    out << '(' << qMax(0L, outcome.totalRowsAffected) << " rows affected)\n";
            }
            out.flush();
            return true;
        } catch (const db::DbError& e) {
            // Standard output is flushed before the error goes to stderr, so earlier results
            // appear first.
            out.flush();
            reportError(e);
            return false;
        }
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // "go" matches in any case and with blanks around it. The first failing command ends the
        // program with exit code 1, and the rest of the input is left unread.
        if (line.trimmed().compare(QLatin1String("go"), Qt::CaseInsensitive) == 0) {
            if (!runCommand())
                return 1;
            continue;
        }
        // Lines of one command are joined with CR LF.
        command += line + QStringLiteral("\r\n");
    }
    // Text after the last "go" runs as a final command at the end of input, so a trailing "go" is
    // not needed.
    return runCommand() ? 0 : 1;
}
