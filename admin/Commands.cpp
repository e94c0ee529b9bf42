/*
 * Parses the administration tool's command line and runs one command against the user, host,
 * rights and backup functions. runCommand sorts the arguments into Arguments, prints usage on
 * --help, and finds the command by name in a fixed table. It then checks the count of positional
 * arguments and runs the command. HostError and other standard exceptions become a one-line
 * message with exit status 1. A HOST containing "dbname=" is taken as a server connection, and
 * anything else as a host file path. Server texts are passed through withServerPassword before any
 * server function gets them.
 */
#include "Commands.h"

#include "Backup.h"
#include "Secrets.h"
#include "ServerHost.h"
#include "Users.h"
#include "hoststub/Host.h"
#include "hoststub/PostgresHost.h"
#include "platform/Terminal.h"

#include <QTextStream>
#include <functional>

namespace admin {
namespace {

// Printed to standard output for --help; usage errors print only a pointer to it.
constexpr const char* kUsage =
    "Usage: sendaway-admin COMMAND ARGUMENTS [OPTIONS]\n"
    "\n"
    "Sets up and looks after a Sendaway host calibration database. HOST is a host\n"
    "file (the embedded engine) or a PostgreSQL connection text such as\n"
    "\"host=db.lab.example port=5432 dbname=calibration user=postgres\".\n"
    "\n"
    "Commands:\n"
    "  create-host CONNINFO         an empty host on the server: its tables, the\n"
    "                               program's own tables, and the system manager QV,\n"
    "                               whose password is asked for\n"
    "  copy-host HOSTFILE CONNINFO  every table, row and user of a host file on the\n"
    "                               server, checked table by table afterwards\n"
    "  add-user HOST UID [--name NAME] [--segregate SEG] [--qvlevel N]\n"
    "                               a new user (default: segregate QV, level 1)\n"
    "  remove-user HOST UID         removes a user (asks to confirm)\n"
    "  set-password HOST UID        a new password for a user\n"
    "  set-user HOST UID [--segregate SEG] [--qvlevel N]\n"
    "                               a user's segregate or level (0: look only)\n"
    "  rights CONNINFO              the rights the server enforces, made again\n"
    "  backup HOST FILE             a checked backup, while workstations work\n"
    "  restore FILE HOST            a checked backup put back\n"
    "\n"
    "Options:\n"
    "  --replace          create-host, copy-host, restore: replace the host the\n"
    "                     database or file holds; backup: replace FILE\n"
    "  --yes              confirm --replace and remove-user without asking\n"
    "  --password-stdin   read the new password from the first line of standard input\n"
    "  --help             show this text\n"
    "\n"
    "New passwords are asked for on the terminal without echo, or taken from the\n"
    "environment variable SENDAWAY_NEW_PASSWORD. The server user's password comes\n"
    "from CONNINFO, PGPASSWORD or the terminal.\n";

// 0 for success, 1 when a command refuses or fails, 2 for a malformed command line.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

using terminal::err;
using terminal::out;

struct Arguments {
    QString command;
    QStringList positional;
    QString name;
    // Optional so that "not given" can be told apart from a value, and defaults applied only when
    // absent.
    std::optional<QString> segregate;
    std::optional<QString> level;
    bool replace = false;
    bool yes = false;
    bool passwordStdin = false;
    bool help = false;
};

// Returns empty text on success, or the first problem found. Options may appear anywhere. The
// first non-option word is the command and the rest are positional. A single-dash word other than
// -h is positional.
QString parse(const QStringList& args, Arguments& a) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Consumes the next word even when it starts with "--", so "--name --yes" sets the name to
        // "--yes".
        const auto value = [&](QString* into) {
            if (i + 1 >= args.size())
                return false;
            *into = args[++i];
            return true;
        };
        QString v;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            a.help = true;
        } else if (arg == QLatin1String("--replace")) {
            a.replace = true;
        } else if (arg == QLatin1String("--yes")) {
            a.yes = true;
        } else if (arg == QLatin1String("--password-stdin")) {
            a.passwordStdin = true;
        } else if (arg == QLatin1String("--name")) {
            if (!value(&a.name))
                return QStringLiteral("--name needs a name");
        } else if (arg == QLatin1String("--segregate")) {
            if (!value(&v))
                return QStringLiteral("--segregate needs a segregate");
            a.segregate = v.trimmed();
        } else if (arg == QLatin1String("--qvlevel")) {
            if (!value(&v))
                return QStringLiteral("--qvlevel needs a number");
            a.level = v.trimmed();
        } else if (arg.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option '%1'").arg(arg);
        } else if (a.command.isEmpty()) {
            a.command = arg;
        } else {
            a.positional << arg;
        }
    }
    return {};
}

// A plain substring test, so a file path containing "dbname=" would be treated as a server.
bool onServer(const QString& host) {
    return host.contains(QLatin1String("dbname="));
}

// A host as the output names it: a connection text without its password.
QString shown(const QString& host) {
    if (!onServer(host))
        return host;
    const auto info = hoststub::parseConnInfo(host);
    return QStringLiteral("database %1 on %2")
        .arg(info.value(QStringLiteral("dbname")),
             info.value(QStringLiteral("host"), QStringLiteral("localhost")));
}

// What a command needs: its positional arguments' count and its body.
struct Command {
    const char* name;
    int arguments;
    std::function<int(Arguments&)> run;
};

// Returns 2 after pointing at --help.
int usageError(const QString& message) {
    err() << "sendaway-admin: " << message << "\nTry 'sendaway-admin --help'.\n";
    return Usage;
}

// Returns 1 and prints the message alone.
int refused(const QString& message) {
    err() << "sendaway-admin: " << message << "\n";
    return Failed;
}

QString server(const QString& conninfo) {
    return withServerPassword(conninfo);
}

// Flushes each line so progress appears while a long copy runs. It is passed as the progress
// callback.
void sayLine(const QString& line) {
    out() << line << "\n" << Qt::flush;
}

// Without --replace there is nothing to confirm. With it, confirmed() asks, or accepts --yes.
bool replaceConfirmed(const Arguments& a, const QString& what) {
    return !a.replace ||
           confirmed(QStringLiteral("%1 will be replaced; what it holds now is dropped.").arg(what),
                     a.yes);
}

void printCounts(const BackupResult& r) {
    for (const TableCount& c : r.counts)
        out() << "  " << QStringLiteral("%1 %2 rows\n").arg(c.table, -24).arg(c.rows);
    if (!r.contents.isEmpty())
        out() << "  " << r.contents.size() << " entries in the dump's table of contents\n";
}

// What keeps a new password from being used, or an empty text.
QString askNewPassword(const QString& uid, const Arguments& a, QString* password) {
    QString problem;
    *password = newPassword(uid, a.passwordStdin, &problem);
    return problem.isEmpty() ? passwordProblem(*password) : problem;
}

int createHost(Arguments& a) {
    // The confirmation comes before the password prompt, so a refusal asks for nothing.
    if (!replaceConfirmed(a, QStringLiteral("The host in the database")))
        return refused(QStringLiteral("not confirmed; nothing was changed"));
    QString password;
    if (const QString problem = askNewPassword(QStringLiteral("QV"), a, &password);
        !problem.isEmpty())
        return refused(problem);
    createHostOnServer(server(a.positional[0]), password, {a.replace, sayLine});
    out() << "An empty host was created; the system manager is QV.\n";
    return Ok;
}

int copyHost(Arguments& a) {
    if (!replaceConfirmed(a, QStringLiteral("The host in the database")))
        return refused(QStringLiteral("not confirmed; nothing was changed"));
    // positional[0] is the host file and positional[1] the connection text.
    copyHostToServer(a.positional[0], server(a.positional[1]), {a.replace, sayLine});
    out() << "The host file was copied; every table holds the same rows.\n";
    return Ok;
}

// Checks the UID, then the segregate and level if given. The first problem wins.
QString checkUserValues(const Arguments& a) {
    QString problem = userIdProblem(a.positional[1]);
    if (problem.isEmpty() && a.segregate)
        problem = segregateProblem(*a.segregate);
    if (problem.isEmpty() && a.level)
        problem = levelProblem(*a.level);
    return problem;
}

int addUser(Arguments& a) {
    if (const QString problem = checkUserValues(a); !problem.isEmpty())
        return usageError(problem);
    NewUser user;
    user.uid = a.positional[1];
    user.name = a.name;
    // value_or keeps NewUser's own defaults when an option is absent.
    user.segregate = a.segregate.value_or(user.segregate);
    user.level = a.level.value_or(user.level);
    QString password;
    if (const QString problem = askNewPassword(user.uid, a, &password); !problem.isEmpty())
        return refused(problem);
    if (onServer(a.positional[0]))
        server::addUser(server(a.positional[0]), user, password);
    else
        file::addUser(a.positional[0], user, password);
    out() << "User " << user.uid << " was added (segregate " << user.segregate.toUpper()
          << ", level " << user.level << ").\n";
    return Ok;
}

int removeUser(Arguments& a) {
    const QString& uid = a.positional[1];
    // Always asks, unless --yes is given, because removal is not undone here.
    if (!confirmed(QStringLiteral("User %1 will be removed from the host.").arg(uid), a.yes))
        return refused(QStringLiteral("not confirmed; nothing was changed"));
    if (onServer(a.positional[0])) {
        // The server variant may return a note to print; an empty note prints nothing.
        const QString note = server::removeUser(server(a.positional[0]), uid);
        if (!note.isEmpty())
            out() << note << "\n";
    } else {
        file::removeUser(a.positional[0], uid);
    }
    out() << "User " << uid << " was removed.\n";
    return Ok;
}

int setPassword(Arguments& a) {
    const QString& uid = a.positional[1];
    QString password;
    if (const QString problem = askNewPassword(uid, a, &password); !problem.isEmpty())
        return refused(problem);
    if (onServer(a.positional[0]))
        server::setPassword(server(a.positional[0]), uid, password);
    else
        file::setPassword(a.positional[0], uid, password);
    out() << "The password of " << uid << " was changed.\n";
    return Ok;
}

int setUser(Arguments& a) {
    if (const QString problem = checkUserValues(a); !problem.isEmpty())
        return usageError(problem);
    // Valid values alone are not enough: at least one change must be given.
    if (!a.segregate && !a.level)
        return usageError(QStringLiteral("set-user needs --segregate or --qvlevel"));
    const UserChange change{a.segregate, a.level};
    if (onServer(a.positional[0]))
        server::setUser(server(a.positional[0]), a.positional[1], change);
    else
        file::setUser(a.positional[0], a.positional[1], change);
    out() << "User " << a.positional[1] << " was changed.\n";
    return Ok;
}

int rights(Arguments& a) {
    // Rights are applied only on a server, so a file path is a usage error.
    if (!onServer(a.positional[0]))
        return usageError(QStringLiteral("rights needs a connection text"));
    hoststub::applyRightsOnServer(server(a.positional[0]));
    out() << "The server enforces the program's rights.\n";
    return Ok;
}

int backup(Arguments& a) {
    // The confirmation names FILE as written, since it is a path, not a connection text.
    if (!replaceConfirmed(a, a.positional[1]))
        return refused(QStringLiteral("not confirmed; nothing was changed"));
    // The direction is chosen by the source, positional[0].
    const BackupResult r = onServer(a.positional[0])
                               ? backupServer(server(a.positional[0]), a.positional[1], a.replace)
                               : backupFile(a.positional[0], a.positional[1], a.replace);
    out() << "Backup of " << shown(a.positional[0]) << " written to " << a.positional[1]
          << " and checked:\n";
    printCounts(r);
    return Ok;
}

int restore(Arguments& a) {
    // Here the target decides, and it is named without its password.
    if (!replaceConfirmed(a, shown(a.positional[1])))
        return refused(QStringLiteral("not confirmed; nothing was changed"));
    const BackupResult r = onServer(a.positional[1])
                               ? restoreServer(a.positional[0], server(a.positional[1]), a.replace)
                               : restoreFile(a.positional[0], a.positional[1], a.replace);
    out() << "Restored " << a.positional[0] << " into " << shown(a.positional[1]) << ":\n";
    printCounts(r);
    return Ok;
}

const QVector<Command>& commands() {
    // Built once on first use. runCommand takes the first entry whose name matches.
    static const QVector<Command> list = {
        {"create-host", 1, createHost},
        {"copy-host", 2, copyHost},
        {"add-user", 2, addUser},
        {"remove-user", 2, removeUser},
        {"set-password", 2, setPassword},
        {"set-user", 2, setUser},
        {"rights", 1, rights},
        {"backup", 2, backup},
        {"restore", 2, restore},
    };
    return list;
}

} // namespace

// Parse problems are reported before --help, so "--help --bogus" is a usage error. The count of
// positional arguments must match exactly.
int runCommand(const QStringList& args) {
    Arguments a;
    if (const QString problem = parse(args, a); !problem.isEmpty())
        return usageError(problem);
    if (a.help) {
        out() << kUsage;
        return Ok;
    }
    if (a.command.isEmpty())
        return usageError(QStringLiteral("no command given"));
    for (const Command& c : commands()) {
        if (a.command != QLatin1String(c.name))
            continue;
        if (a.positional.size() != c.arguments)
            return usageError(
                QStringLiteral("%1 takes %2 argument(s)").arg(a.command).arg(c.arguments));
        // HostError gives its own message, and any other standard exception its what() text.
        // Either one becomes exit 1.
        try {
            return c.run(a);
        } catch (const hoststub::HostError& e) {
            return refused(e.message());
        } catch (const std::exception& e) {
            return refused(QString::fromLocal8Bit(e.what()));
        }
    }
    // Reached only when no entry in the table matched the command.
    return usageError(QStringLiteral("unknown command '%1'").arg(a.command));
}

} // namespace admin
