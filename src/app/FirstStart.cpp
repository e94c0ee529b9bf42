/*
 * Finds or creates the host configuration before the main window starts. prepareConfiguration asks
 * configurationFolder for a folder. When there is none, it loops on the first-start dialog,
 * running setUpDemo or setUpServer until one succeeds or the user cancels. Each set-up writes a
 * data-source section into the ODBC file through putDataSource and a trelmo.ini into the user
 * folder. A HostError or DbError is shown in a message box before the dialog comes back. The
 * folder found is put into WINDIR, the variable configurationFolder reads first.
 */
#include "FirstStart.h"

#include "frm_FirstStart.h"
#include "hoststub/Host.h"
#include "hoststub/PostgresHost.h"
#include "hoststub/tool/ReadyToShip.h"
#include "hoststub/tool/SampleReports.h"
#include "platform/db/DbError.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace FirstStart {
namespace {

const QString kProgramFolder = QStringLiteral("sendaway");
const QString kWindowsFolder = QStringLiteral("windows");

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw hoststub::HostError(QStringLiteral("Cannot make the folder %1").arg(path));
}

void writeFile(const QString& path, const QString& text) {
    makeFolder(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw hoststub::HostError(QStringLiteral("Cannot write %1: %2")
                                      .arg(QDir::toNativeSeparators(path), f.errorString()));
}

QString trelmoIniPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("trelmo.ini"));
}

// A section header line's name, or empty when the line starts none.
QString sectionOf(const QString& line) {
    const QString t = line.trimmed();
    // "[ Demo ]" gives "Demo"; "[]" gives empty, which counts as no header at all.
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

// Neither the data source nor the configuration can hold these in a value:
// ";" ends a part of the connection text, "[" "]" would start a section.
const QRegularExpression kUnsafe(QStringLiteral("[;\\[\\]{}=\\s\"']"));

} // namespace

Places Places::ofThisUser() {
    Places p;
    p.windowsDirectory = qEnvironmentVariable("WINDIR");
    p.userFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                       .filePath(kProgramFolder + QLatin1Char('/') + kWindowsFolder);
    p.systemFolders << QStringLiteral("/etc/sendaway/windows");
    p.dataFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                       .filePath(kProgramFolder);
    p.odbcIni = qEnvironmentVariable("ODBCINI");
    if (p.odbcIni.isEmpty())
        p.odbcIni = QDir::homePath() + QStringLiteral("/.odbc.ini");
    return p;
}

QString configurationFolder(const Places& places) {
    // WINDIR wins even when it names no existing folder.
    if (!places.windowsDirectory.isEmpty())
        return places.windowsDirectory;
    // The user's folder is tried before the system folders, in their order; empty entries are
    // skipped.
    QStringList candidates{places.userFolder};
    candidates << places.systemFolders;
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QString();
}

QString checkServerSettings(const ServerSettings& s) {
    // Checked in order Server, Database, User, and only the first problem is returned.
    const std::pair<const char*, QString> fields[] = {
        {"Server", s.server}, {"Database", s.database}, {"User", s.user}};
    for (const auto& [name, value] : fields) {
        if (value.trimmed().isEmpty())
            return QStringLiteral("Please enter the %1.").arg(QString::fromLatin1(name));
        // The test runs on the untrimmed value, so " lab" is refused for its blank.
        if (value.contains(kUnsafe))
            return QStringLiteral("The %1 \"%2\" cannot be used: it may not hold blanks, quotes "
                                  "or any of ; = [ ] { }.")
                .arg(QString::fromLatin1(name), value);
    }
    bool ok = false;
    // " 5432 " passes; "0", "70000" and "abc" are refused.
    const int port = s.port.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return QStringLiteral("The Port \"%1\" is not a port number (1 to 65535).").arg(s.port);
    return QString();
}

void putDataSource(const QString& path, const QString& sectionText) {
    // The name comes from the sectionText's first line, e.g. "[Demo]\nDriver=..." gives "Demo".
    // When that line is no header, the name is empty, no section matches it, and nothing is
    // removed.
    const QString name = sectionOf(sectionText.section(QLatin1Char('\n'), 0, 0));
    QStringList kept;
    // A missing file keeps nothing, so the new file holds just the new section.
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw hoststub::HostError(QStringLiteral("Cannot read %1: %2")
                                          .arg(QDir::toNativeSeparators(path), f.errorString()));
        // inReplaced is reset at every header, so the named section's header and lines are dropped
        // up to the next header, and lines before any header are kept.
        bool inReplaced = false;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString section = sectionOf(line);
            if (!section.isEmpty())
                inReplaced = section.compare(name, Qt::CaseInsensitive) == 0;
            if (!inReplaced)
                kept << line;
        }
        // Trailing blank lines go, then one empty line is added. For example, "[A]", "x=1", "", ""
        // becomes "[A]\nx=1\n\n" once joined below, leaving one blank line before the new section.
        while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
            kept.removeLast();
        if (!kept.isEmpty())
            kept << QString();
    }
    QString text = kept.join(QLatin1Char('\n'));
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += sectionText;
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    writeFile(path, text);
}

QString setUpDemo(const Places& places) {
    const hoststub::Installation inst =
        hoststub::installationAt(QDir(places.dataFolder).filePath(QStringLiteral("demo")));
    // The demo is laid out only when its database file is missing, but its data source and
    // configuration are rewritten on every call.
    if (!QFileInfo::exists(inst.databasePath)) {
        hoststub::layOutDemoInstallation(inst.dir);
        hoststub::installSampleReports(inst.reportDir);
        readytoship::prepare(inst);
    }
    const QString dsn = QString::fromLatin1(hoststub::kDemoDsn);
    putDataSource(
        places.odbcIni,
        QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\n").arg(dsn, inst.databasePath));
    writeFile(trelmoIniPath(places.userFolder),
              hoststub::trelmoIniText(inst, dsn,
                                      hoststub::demoUser(QString::fromLatin1(hoststub::kDemoUid))));
    return places.userFolder;
}

QString setUpServer(const Places& places, const ServerSettings& settings) {
    // Checked before anything is written, so a bad field leaves every file untouched.
    if (const QString problem = checkServerSettings(settings); !problem.isEmpty())
        throw hoststub::HostError(problem);
    const QString dsn = QString::fromLatin1(kServerDsn);
    const QMap<QString, QString> server{{QStringLiteral("host"), settings.server},
                                        {QStringLiteral("port"), settings.port.trimmed()},
                                        {QStringLiteral("dbname"), settings.database}};
    putDataSource(places.odbcIni, hoststub::postgresSourceText(dsn, server));
    const QString reportDir = QDir(places.dataFolder).filePath(QStringLiteral("reports"));
    makeFolder(reportDir);
    hoststub::installSampleReports(reportDir);
    // The connection text is "dsn=" and the data source's name, then ";uid=" and the user.
    writeFile(trelmoIniPath(places.userFolder),
              hoststub::trelmoIniText(QStringLiteral("dsn=%1;uid=%2").arg(dsn, settings.user),
                                      QString(), reportDir));
    return places.userFolder;
}

bool prepareConfiguration(const Places& places, bool offer) {
    QString folder = configurationFolder(places);
    // Without the offer and with no folder found, WINDIR is left as it was and start-up goes on.
    if (folder.isEmpty() && !offer)
        return true;
    // Only a set-up that returns a folder, or a cancelled dialog, ends the loop.
    while (folder.isEmpty()) {
        frm_FirstStart dialog;
        if (ui::execModal(dialog) != QDialog::Accepted)
            return false;
        QString problem;
        try {
            // Held only for the set-up inside the try block, so it is gone before any message box.
            const ui::BusyPointer busy;
            folder = dialog.choice() == frm_FirstStart::Choice::Demo
                         ? setUpDemo(places)
                         : setUpServer(places, dialog.serverSettings());
        } catch (const hoststub::HostError& e) {
            problem = e.message();
        } catch (const db::DbError& e) {
            problem = e.description();
        }
        if (!problem.isEmpty())
            ui::msgBox(QStringLiteral("Sendaway could not be set up:\n\n%1").arg(problem),
                       ui::Buttons::Ok, ui::Icon::Error);
    }
    // Later configurationFolder calls in this process then find this folder first.
    qputenv("WINDIR", QFile::encodeName(folder));
    return true;
}

} // namespace FirstStart
