/*
 * Obtains passwords and confirmations for the admin commands. Each source is tried in order: the
 * environment first, then standard input or a hidden terminal prompt. Failure is reported through
 * a problem text or an unchanged result, never by an exception. withServerPassword appends a
 * password to a libpq connection text, escaped for its single-quoted value syntax.
 */
#include "Secrets.h"

#include "hoststub/PostgresHost.h"
#include "platform/Terminal.h"

#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace admin {

QString newPassword(const QString& uid, bool fromStdin, QString* problem) {
    // The variable wins even when set to an empty string; the empty value is then returned with
    // problem left untouched.
    if (qEnvironmentVariableIsSet(kNewPasswordVariable))
        return qEnvironmentVariable(kNewPasswordVariable);
    if (fromStdin) {
        QTextStream in(stdin);
        QString line = in.readLine();
        // A trailing carriage return from a CRLF line is dropped. readLine gives a null string
        // only at end of input, so an empty first line returns "" with no problem set.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isNull())
            *problem = QStringLiteral("No password on standard input");
        return line;
    }
    const QString first = terminal::askHidden(QStringLiteral("New password of %1: ").arg(uid));
    // A null answer from askHidden is taken to mean there is no terminal.
    if (first.isNull()) {
        *problem = QStringLiteral("No terminal to ask for the password on; give it in %1 or "
                                  "with --password-stdin")
                       .arg(QLatin1String(kNewPasswordVariable));
        return {};
    }
    if (terminal::askHidden(QStringLiteral("The same again: ")) != first) {
        *problem = QStringLiteral("The two passwords differ");
        return {};
    }
    return first;
}

// A password already in conninfo is kept as is. PGPASSWORD is used whenever it is set, even empty,
// without a prompt. An empty password from either source returns conninfo unchanged.
QString withServerPassword(const QString& conninfo) {
    const auto info = hoststub::parseConnInfo(conninfo);
    if (info.contains(QStringLiteral("password")))
        return conninfo;
    QString password = qEnvironmentVariable("PGPASSWORD");
    if (!qEnvironmentVariableIsSet("PGPASSWORD"))
        password = terminal::askHidden(
            QStringLiteral("Password of the server's user %1: ")
                .arg(info.value(QStringLiteral("user"), qEnvironmentVariable("USER"))));
    if (password.isEmpty())
        return conninfo;
    return conninfo + QStringLiteral(" password='") +
           QString(password)
               .replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
               .replace(QLatin1Char('\''), QStringLiteral("\\'")) +
           QLatin1Char('\'');
}

// Only "yes" counts, in any case: "YES" passes, "y" does not.
bool confirmed(const QString& question, bool yes) {
    if (yes)
        return true;
    const QString answer = terminal::ask(question + QStringLiteral(" Type yes to go on: "));
    return answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace admin
