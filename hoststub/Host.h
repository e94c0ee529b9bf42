#pragma once

#include <QDate>
#include <QString>
#include <QVector>
#include <stdexcept>

// The stand-in host: a host calibration database in one SQLite file, with
// realistic demo content, and the files of a demo installation around it.
namespace hoststub {

class HostError : public std::runtime_error {
public:
    explicit HostError(const QString& message)
        : std::runtime_error(message.toStdString()), mMessage(message) {}
    const QString& message() const { return mMessage; }

private:
    QString mMessage;
};

// A host user: an engine account, and (unless hasUserRow is false) a row of
// qv.userlist. Passwords are lower case, since the program lower-cases the
// connection text it reads from trelmo.ini.
struct DemoUser {
    QString uid;
    QString password;
    QString name; // null: the userlist row has a null name
    QString segregate;
    QString level; // qvlevel, text as the host keeps it
    QString role;  // one line for people reading the demo's user list
    bool hasUserRow = true;
};

inline constexpr const char* kSystemManagerUid = "QV";
inline constexpr const char* kDemoUid = "demo";        // unrestricted (segregate QV, level 5)
inline constexpr const char* kLookOnlyUid = "viewer";  // level 0
inline constexpr const char* kLab1Uid = "lab1tech";    // segregate LAB1, level 2
inline constexpr const char* kLab2Uid = "lab2tech";    // segregate LAB2, level 3
inline constexpr const char* kStdUid = "stdkeeper";    // segregate STD, level 4
inline constexpr const char* kLowerSegUid = "qvlower"; // segregate 'qv' in lower case, level 4
inline constexpr const char* kNoNameUid = "noname";    // userlist name is NULL, LAB1, level 1
inline constexpr const char* kNoUserRowUid = "ghost";  // engine account without a userlist row

const QVector<DemoUser>& demoUsers();
// The user with that id (ignoring case); throws HostError for an unknown id.
const DemoUser& demoUser(const QString& uid);

// Items every generated host holds, first and in this order, whatever the item
// count, so that tests and demos can name them.
struct DemoAsset {
    QString assetNumber; // I4201
    QString segregate;   // I4240 as stored
    QString note;        // what is special about it
};
const QVector<DemoAsset>& landmarkAssets();

// What the inventory, calibration and location rows look like is fixed by the
// seed and the reference date: the same options give the same file content.
struct HostOptions {
    QDate referenceDate; // "today" of the data; invalid: Clock::today()
    int itemCount = 300; // the first ones are the landmark assets
    quint32 seed = 20240315;
    // Without demo content the host holds what a new site starts with: the
    // configuration, the default desktop's field titles, non-work days, and
    // the system manager alone, with managerPassword; no items, no pick values.
    bool demoContent = true;
    QString managerPassword;

    static HostOptions forTests();                    // 2024-03-15, 40 items
    static HostOptions demo();                        // today, 300 items
    static HostOptions benchmark(int items = 100000); // today, many items
    static HostOptions empty(const QString& managerPassword);
};

struct HostSummary {
    int items = 0;
    int calibrations = 0;
    int locations = 0;
    int customers = 0;
    QDate referenceDate;
};

// Builds a fresh host database at path, replacing a file already there only
// once the new one is complete. Throws HostError.
HostSummary createHostDatabase(const QString& path, const HostOptions& options = {});

// The segregates that have views of their own ("LAB1.inventory", ...). Users of
// segregate QV (any case) use the host tables themselves.
QStringList segregatesWithViews();

// A demo installation folder.
inline constexpr const char* kDemoDsn = "SendawayDemo";

struct Installation {
    QString dir;
    QString databasePath;  // DIR/host.db
    QString odbcIniPath;   // DIR/odbc.ini
    QString windowsDir;    // DIR/windows (the value for WINDIR)
    QString trelmoIniPath; // DIR/windows/trelmo.ini
    QString reportDir;     // DIR/reports

    // The files a lay-out writes; existing ones would be replaced.
    QStringList files() const { return {databasePath, odbcIniPath, trelmoIniPath}; }
};

// The paths of an installation in dir (made absolute); nothing is touched.
Installation installationAt(const QString& dir);

// Writes odbc.ini (data source dsn on the installation's database, or
// odbcIniText when given), trelmo.ini (logging in as loginUser) and the empty
// report folder. Throws HostError.
void writeInstallationFiles(const Installation& inst, const QString& dsn, const DemoUser& loginUser,
                            const QString& odbcIniText = {});

// The text of trelmo.ini for a data source and user, with every key the
// program reads.
QString trelmoIniText(const Installation& inst, const QString& dsn, const DemoUser& loginUser);
// The same for any workstation: its connection text ("dsn=...;uid=..."), its
// name (none: the program names it) and its report folder.
QString trelmoIniText(const QString& login, const QString& workstation, const QString& reportDir);

// Creates dir if needed, builds DIR/host.db and writes the files around it,
// replacing existing ones; the trelmo.ini logs in as the demo user. Throws HostError.
Installation layOutDemoInstallation(const QString& dir,
                                    const HostOptions& options = HostOptions::demo(),
                                    HostSummary* summary = nullptr);

} // namespace hoststub
