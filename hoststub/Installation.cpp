/*
 * Lays out a demo installation folder and writes its two configuration files. installationAt
 * derives every path from one root folder without touching the disk. layOutDemoInstallation
 * creates the folder, builds the host database in it, and then writes odbc.ini and
 * windows/trelmo.ini through writeInstallationFiles. Because the database is built first, a failed
 * build throws before any configuration file is written.
 */
#include "Host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace hoststub {
namespace {

void writeText(const QString& path, const QString& text) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 ||
        !file.commit())
        throw HostError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void makeFolder(const QString& path) {
    const QFileInfo info(path);
    // A plain file at the path is refused. An existing folder passes, because mkpath also succeeds
    // when the folder is already there, and it creates any missing parents.
    if (info.exists() && !info.isDir())
        throw HostError(QStringLiteral("%1 exists and is not a folder").arg(path));
    if (!QDir().mkpath(path))
        throw HostError(QStringLiteral("Cannot create the folder %1").arg(path));
}

} // namespace

Installation installationAt(const QString& dir) {
    Installation inst;
    // Relative paths are resolved against the current folder and then cleaned. For example,
    // "/tmp/demo" gives "/tmp/demo/host.db" and "/tmp/demo/windows/trelmo.ini".
    inst.dir = QDir::cleanPath(QDir(dir).absolutePath());
    inst.databasePath = inst.dir + QStringLiteral("/host.db");
    inst.odbcIniPath = inst.dir + QStringLiteral("/odbc.ini");
    inst.windowsDir = inst.dir + QStringLiteral("/windows");
    inst.trelmoIniPath = inst.windowsDir + QStringLiteral("/trelmo.ini");
    inst.reportDir = inst.dir + QStringLiteral("/reports");
    return inst;
}

QString trelmoIniText(const QString& login, const QString& workstation, const QString& reportDir) {
    QString database = QStringLiteral("[database]\nDB_login=%1\n").arg(login);
    // The Workstation line is written only for a non-empty name.
    if (!workstation.isEmpty())
        database += QStringLiteral("Workstation=%1\n").arg(workstation);
    return database + QStringLiteral("\n"
                                     "[startup]\n"
                                     "report_dir=%1\n"
                                     "\n"
                                     "[Quorvel]\n"
                                     "Show Customer Menu=False\n"
                                     "\n"
                                     "[Language]\n"
                                     "Quick Sort=0\n"
                                     "TitleSet=1\n")
                          .arg(reportDir);
}

// The login is one connection string that carries the data source name, user id and password.
QString trelmoIniText(const Installation& inst, const QString& dsn, const DemoUser& loginUser) {
    return trelmoIniText(
        QStringLiteral("dsn=%1;uid=%2;pwd=%3").arg(dsn, loginUser.uid, loginUser.password),
        QStringLiteral("DEMO-WS1"), inst.reportDir);
}

void writeInstallationFiles(const Installation& inst, const QString& dsn, const DemoUser& loginUser,
                            const QString& odbcIniText) {
    // Both folders must exist before the files are written, because trelmo.ini lives in
    // windowsDir.
    makeFolder(inst.windowsDir);
    makeFolder(inst.reportDir);
    // An empty odbcIniText selects a default SQLite3 data source that points at the installation's
    // host.db; any other text is written as given.
    writeText(
        inst.odbcIniPath,
        !odbcIniText.isEmpty()
            ? odbcIniText
            : QStringLiteral("[ODBC Data Sources]\n"
                             "%1=SQLite3\n"
                             "\n"
                             "[%1]\n"
                             "Driver=SQLite3\n"
                             "Database=%2\n"
                             "Description=Sendaway demo host (stand-in calibration database)\n")
                  .arg(dsn, inst.databasePath));
    writeText(inst.trelmoIniPath, trelmoIniText(inst, dsn, loginUser));
}

Installation layOutDemoInstallation(const QString& dir, const HostOptions& options,
                                    HostSummary* summary) {
    const Installation inst = installationAt(dir);
    makeFolder(inst.dir);
    // The folder is checked for writability before the database build starts.
    if (!QFileInfo(inst.dir).isWritable())
        throw HostError(QStringLiteral("The folder %1 is not writable").arg(inst.dir));
    const HostSummary built = createHostDatabase(inst.databasePath, options);
    // summary is optional; when it is null, the build summary is dropped.
    if (summary)
        *summary = built;
    writeInstallationFiles(inst, QString::fromLatin1(kDemoDsn),
                           demoUser(QString::fromLatin1(kDemoUid)));
    return inst;
}

} // namespace hoststub
