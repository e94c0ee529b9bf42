#pragma once

#include <QString>
#include <QStringList>

// The program's first start on a computer: where the host configuration
// (trelmo.ini) is looked for when the environment names no Windows directory,
// and the set-up a new user chooses when none is found: the demo host in the
// user's data folder, or a data source on the laboratory's server.
namespace FirstStart {

// The folders and files of one user.
struct Places {
    QString windowsDirectory;  // the environment's WINDIR; empty when unset
    QString userFolder;        // the user's configuration folder
    QStringList systemFolders; // system-wide configuration folders, in order
    QString dataFolder;        // the user's data folder (the demo goes below it)
    QString odbcIni;           // the data-source file this user's programs read

    // This user's: WINDIR, ~/.config/sendaway/windows, /etc/sendaway/windows,
    // ~/.local/share/sendaway and $ODBCINI or ~/.odbc.ini.
    static Places ofThisUser();
};

// The configuration folder to use: the environment's when it names one (even
// one that does not exist: the log-in then says what is missing), else the
// first existing one of the user's and the system's folders; empty when none
// is found, which makes this the first start.
QString configurationFolder(const Places& places);

// What a user gives to reach the laboratory's server.
struct ServerSettings {
    QString server;
    QString port = QStringLiteral("5432");
    QString database;
    QString user;
};

// The data source the program writes for the laboratory's server.
inline constexpr const char* kServerDsn = "SendawayLab";

// What is wrong with the settings (naming the field), or empty when they can
// be written into the data source and the configuration.
QString checkServerSettings(const ServerSettings& settings);

// Puts a data source's section ("[Name]" and its lines) into the data-source
// file at path, replacing a section of that name (ignoring case) and keeping
// every other line. Throws hoststub::HostError when the file cannot be written.
void putDataSource(const QString& path, const QString& sectionText);

// Lays out the demo host in the user's data folder (or takes the one already
// there, so that nothing done in it is lost), names it in the user's data
// sources and writes the user's configuration, which logs in as the demo's
// unrestricted user. Returns the configuration folder; throws
// hoststub::HostError with what failed.
QString setUpDemo(const Places& places);

// Writes the server's data source and a configuration naming it and the user
// (the password is asked at log-in). Returns the configuration folder; throws
// hoststub::HostError with what failed.
QString setUpServer(const Places& places, const ServerSettings& settings);

// Before the main window starts: makes WINDIR name the configuration folder,
// offering the first-start dialog (when offer is true) where none is found.
// False when the user cancelled it: the program then ends.
bool prepareConfiguration(const Places& places, bool offer = true);

} // namespace FirstStart
