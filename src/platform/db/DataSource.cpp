/*
 * Turns a connection text into ConnectionInfo and fills its source settings from the first ODBC
 * ini file that has a section named by the DSN. parseConnectionText only splits keys and values;
 * resolveDataSource must then run to look up the section, and isEmbeddedSource reads the driver
 * setting it copied to choose the engine.
 */
#include "DataSource.h"

#include "DbError.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace db {

ConnectionInfo parseConnectionText(const QString& text) {
    ConnectionInfo info;
    // Parts without = are skipped and keys are lowercased, so DSN and User ID are accepted, other
    // keys such as PROVIDER are ignored, and a repeated key keeps its last value.
    const QStringList parts = text.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("dsn"))
            info.dsn = value;
        else if (key == QLatin1String("uid") || key == QLatin1String("user id"))
            info.uid = value;
        else if (key == QLatin1String("pwd") || key == QLatin1String("password"))
            info.pwd = value;
    }
    return info;
}

QStringList dataSourceFiles() {
    QStringList files;
    // Search order is the ODBCINI file, then the home file, then the system file; the first with
    // the section wins.
    const QString env = qEnvironmentVariable("ODBCINI");
    if (!env.isEmpty())
        files << env;
    files << QDir::homePath() + QStringLiteral("/.odbc.ini") << QStringLiteral("/etc/odbc.ini");
    return files;
}

void resolveDataSource(ConnectionInfo& info) {
    if (info.dsn.trimmed().isEmpty())
        throw DbError(err::EngineUnreachable,
                      QStringLiteral("[ODBC Driver Manager] Data source name not found and no "
                                     "default driver specified"));
    for (const QString& file : dataSourceFiles()) {
        const IniFile ini = IniFile::load(file);
        if (!ini.hasSection(info.dsn))
            continue;
        // Clearing first drops settings from an earlier resolve; only the listed keys are copied,
        // plus file, recording which file supplied them.
        info.source.clear();
        for (const QString& key :
             {QStringLiteral("driver"), QStringLiteral("database"), QStringLiteral("servername"),
              QStringLiteral("port"), QStringLiteral("description"), QStringLiteral("timeout"),
              QStringLiteral("dialect"), QStringLiteral("locktimeout"), QStringLiteral("readonly")})
            if (ini.contains(info.dsn, key))
                info.source.insert(key, ini.value(info.dsn, key));
        info.source.insert(QStringLiteral("file"), file);
        return;
    }
    // The message lists every file that was searched.
    throw DbError(err::EngineUnreachable,
                  QStringLiteral("[ODBC Driver Manager] Data source name '%1' not found in %2")
                      .arg(info.dsn, dataSourceFiles().join(QStringLiteral(", "))));
}

bool isEmbeddedSource(const ConnectionInfo& info) {
    // Case-blind substring test, so any driver value containing sqlite counts; a missing driver
    // key gives empty text and the ODBC path.
    return info.source.value(QStringLiteral("driver"))
        .contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

} // namespace db
