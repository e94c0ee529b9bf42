/*
 * Reads text and integer values from INI files in the folder named by WINDIR, loading the file
 * through IniFile at each call. profilePath finds the file, getString reads the value and cuts it,
 * and getInt reads the leading integer of getString's text.
 */
#include "WindowsProfile.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace WindowsProfile {

QString windowsDirectory() {
    return qEnvironmentVariable("WINDIR");
}

QString profilePath(const QString& fileName) {
    const QString dirPath = windowsDirectory();
    if (dirPath.isEmpty())
        return QString();
    const QDir dir(dirPath);
    // The exact name is tried first. Otherwise the listing is searched for a name that differs
    // only in case, and the name as given is used when none matches.
    if (QFileInfo::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(fileName);
}

QString getString(const QString& section, const QString& key, const QString& fallback,
                  const QString& fileName) {
    const QString path = profilePath(fileName);
    // Without WINDIR, an empty IniFile stands in.
    const IniFile ini = path.isEmpty() ? IniFile() : IniFile::load(path);
    return ini.value(section, key, fallback).left(kBufferChars);
}

int getInt(const QString& section, const QString& key, int fallback, const QString& fileName) {
    const QString text = getString(section, key, QString(), fileName).trimmed();
    if (text.isEmpty())
        return fallback;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Reading stops at the first character that is not an ASCII digit, so "12abc" gives 12 and
        // "abc" gives 0. The value is capped at INT_MAX, so "-99999999999" gives -2147483647.
        if (value > std::numeric_limits<int>::max())
            break;
    }
    value = qMin<qint64>(value, std::numeric_limits<int>::max());
    return int(negative ? -value : value);
}

} // namespace WindowsProfile
