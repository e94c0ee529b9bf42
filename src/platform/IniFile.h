#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Reads an INI file the way the Windows profile functions do: section and key
// names compare without regard to case, blanks around names and values are
// dropped, a line starting with ";" is a comment, everything after the first
// "=" is the value (";" inside a value is kept), the first of two equal keys in
// a section wins, and a missing file reads as an empty one. The file may be
// UTF-8 (with or without a byte-order mark), UTF-16 with a byte-order mark, or
// in the Windows-1252 code page.
class IniFile {
public:
    IniFile() = default;
    static IniFile load(const QString& path);
    static IniFile parse(const QString& text);

    bool exists() const { return mExists; }
    bool hasSection(const QString& section) const;
    bool contains(const QString& section, const QString& key) const;
    // The value, or fallback when the section or key is missing.
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    // The section names in file order, as the file spells them.
    QStringList sections() const { return mSectionNames; }
    // Name of the section whose name matches ignoring case; empty when none.
    QString sectionName(const QString& section) const;

private:
    bool mExists = false;
    QStringList mSectionNames;
    QHash<QString, QHash<QString, QString>> mValues; // lower-case section -> lower-case key
};
