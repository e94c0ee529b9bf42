#pragma once

#include <QString>
#include <optional>

// The host's users, kept by the administration tool on either engine: the
// engine's account (log-in and password) and the row of qv.userlist (name,
// segregate, level), changed together.
namespace admin {

struct NewUser {
    QString uid;
    QString name;
    QString segregate = QStringLiteral("QV"); // QV: unrestricted
    QString level = QStringLiteral("1");      // 0: look only
};

struct UserChange {
    std::optional<QString> segregate;
    std::optional<QString> level;
};

// What is wrong with a value, or an empty text. User ids become log-in names
// and parts of connection texts; levels are whole numbers 0 to 99; a password
// may not hold ';' (it ends a part of the connection text) nor start or end
// with a blank (the program trims what is typed).
QString userIdProblem(const QString& uid);
QString levelProblem(const QString& level);
QString segregateProblem(const QString& segregate);
QString passwordProblem(const QString& password);

// Whether uid is the system manager, whom these commands neither remove nor restrict.
bool isSystemManager(const QString& uid);

// A host file (embedded engine). Each throws hoststub::HostError.
namespace file {
void addUser(const QString& hostFile, const NewUser& user, const QString& password);
void removeUser(const QString& hostFile, const QString& uid);
void setPassword(const QString& hostFile, const QString& uid, const QString& password);
void setUser(const QString& hostFile, const QString& uid, const UserChange& change);
} // namespace file

// A host on a PostgreSQL server (conninfo as for libpq). Each throws hoststub::HostError.
namespace server {
void addUser(const QString& conninfo, const NewUser& user, const QString& password);
// Returns a note when the role could not be dropped and was only barred from logging in.
QString removeUser(const QString& conninfo, const QString& uid);
void setPassword(const QString& conninfo, const QString& uid, const QString& password);
void setUser(const QString& conninfo, const QString& uid, const UserChange& change);
} // namespace server

} // namespace admin
