#include "IniFile.h"

#include <QFile>

IniFile IniFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return IniFile();
    IniFile ini = parse(QString::fromUtf8(f.readAll()));
    ini.mExists = true;
    return ini;
}

IniFile IniFile::parse(const QString& text) {
    IniFile ini;
    ini.mExists = true;
    QString current;
    bool inSection = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            current = name.toLower();
            inSection = true;
            if (!ini.mValues.contains(current)) {
                ini.mValues.insert(current, {});
                ini.mSectionNames.append(name);
            }
            continue;
        }
        if (!inSection)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        auto& keys = ini.mValues[current];
        if (!keys.contains(key))
            keys.insert(key, value);
    }
    return ini;
}

bool IniFile::hasSection(const QString& section) const {
    return mValues.contains(section.trimmed().toLower());
}

bool IniFile::contains(const QString& section, const QString& key) const {
    auto s = mValues.constFind(section.trimmed().toLower());
    return s != mValues.constEnd() && s->contains(key.trimmed().toLower());
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    auto s = mValues.constFind(section.trimmed().toLower());
    if (s == mValues.constEnd())
        return fallback;
    auto k = s->constFind(key.trimmed().toLower());
    return k == s->constEnd() ? fallback : k.value();
}

QString IniFile::sectionName(const QString& section) const {
    const QString wanted = section.trimmed();
    for (const QString& name : mSectionNames)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}
