/*
 * Turns an INI file into lookups. load reads the raw bytes, decodeProfile picks their encoding,
 * and parse splits the text into sections of key-value pairs. Sections and keys are stored
 * lower-cased, while the section names keep their file spelling and order. Each lookup trims and
 * lower-cases its arguments the same way, so callers may use any case or surrounding blanks.
 */
#include "IniFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; five of those are unused
// and read as themselves, as Windows does.
QString fromWindows1252(const QByteArray& bytes) {
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Sized to the byte count, since each byte becomes exactly one UTF-16 unit.
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A byte outside 0x80..0x9F keeps its value as a code point (0xE9 stays U+00E9); one
        // inside it indexes the table by b - 0x80, so 0x80 takes high[0].
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return out;
}

// The profile functions read a file with a byte-order mark in its encoding and
// any other in the ANSI code page; a file that is valid UTF-8 throughout is
// taken as UTF-8, since nothing written in that code page with accents is.
QString decodeProfile(const QByteArray& bytes) {
    // The byte-order marks are checked before the UTF-8 trial, and each mark is stripped so it
    // does not reach the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // hasError reports on the whole array, so one invalid sequence anywhere sends the entire file
    // to Windows-1252 rather than decoding it partly one way and partly the other.
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

} // namespace

IniFile IniFile::load(const QString& path) {
    QFile f(path);
    // An unreadable file gives a default IniFile with exists() false and no sections, so every
    // value() returns its fallback.
    if (!f.open(QIODevice::ReadOnly))
        return IniFile();
    IniFile ini = parse(decodeProfile(f.readAll()));
    ini.mExists = true;
    return ini;
}

IniFile IniFile::parse(const QString& text) {
    IniFile ini;
    // Any text, even empty, counts as an existing file; only load's failed open leaves mExists
    // false.
    ini.mExists = true;
    QString current;
    bool inSection = false;
    QString normalised = text;
    // A CRLF becomes two breaks, and the empty line between them is skipped below; a lone CR also
    // ends a line.
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalised.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // U+FEFF is not blank to trimmed(), so a mark left in text handed straight to parse would
        // otherwise stay glued to the first name.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // Without a closing bracket the rest of the line is the name; "[ Gen ]x" gives "Gen"
            // and drops the "x".
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            current = name.toLower();
            inSection = true;
            // A repeated header, in any case, reuses the first section's hash and keeps the first
            // spelling, so the keys of both merge.
            if (!ini.mValues.contains(current)) {
                ini.mValues.insert(current, {});
                ini.mSectionNames.append(name);
            }
            continue;
        }
        // Key lines before the first header belong to no section and are dropped.
        if (!inSection)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        // Quotes come off after trimming, so blanks inside them survive: `k = " a "` gives " a ".
        // The size check keeps a lone `"` as it is.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        auto& keys = ini.mValues[current];
        // The first value wins, even when the repeat sits in a later header of the same section.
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

// A linear search, so a name that differs only in case returns the file's spelling.
QString IniFile::sectionName(const QString& section) const {
    const QString wanted = section.trimmed();
    for (const QString& name : mSectionNames)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}
