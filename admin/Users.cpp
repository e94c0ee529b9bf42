/*
 * Checks admin input against anchored patterns and simple rules. Each check returns an error text
 * quoting the rejected value, or an empty string when the value passes. isSystemManager compares a
 * uid, trimmed and ignoring case, to the fixed system manager id.
 */
#include "Users.h"

#include "hoststub/Host.h"

#include <QRegularExpression>

namespace admin {

QString userIdProblem(const QString& uid) {
    // At most 30 characters in all: "a.b-c" passes, while "1abc" fails.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_.-]{0,29}$"));
    if (!valid.match(uid).hasMatch())
        return QStringLiteral("A user id is a letter followed by up to 29 letters, digits, '_', "
                              "'-' or '.', not '%1'")
            .arg(uid);
    return {};
}

QString levelProblem(const QString& level) {
    // Leading zeros pass: "07" is accepted and "100" is not.
    static const QRegularExpression valid(QStringLiteral("^[0-9]{1,2}$"));
    if (!valid.match(level).hasMatch())
        return QStringLiteral("A level is a whole number from 0 (look only) to 99, not '%1'")
            .arg(level);
    return {};
}

QString segregateProblem(const QString& segregate) {
    // Digits alone pass, as in "123".
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]{1,10}$"));
    if (!valid.match(segregate).hasMatch())
        return QStringLiteral("A segregate is up to 10 letters, digits or '_', not '%1'")
            .arg(segregate);
    return {};
}

QString passwordProblem(const QString& password) {
    if (password.isEmpty())
        return QStringLiteral("The password is empty");
    if (password.contains(QLatin1Char(';')))
        return QStringLiteral("A password may not hold ';'");
    // A password of blanks only, such as "   ", is not empty but fails here.
    if (password.trimmed() != password)
        return QStringLiteral("A password may not start or end with a blank");
    return {};
}

bool isSystemManager(const QString& uid) {
    // Unlike the patterns above, surrounding blanks are trimmed, so " qv " still counts as the
    // system manager.
    return uid.trimmed().compare(QLatin1String(hoststub::kSystemManagerUid), Qt::CaseInsensitive) ==
           0;
}

} // namespace admin
