/*
 * Writes one INI text to a temporary file in five encodings: UTF-8 with and without byte order
 * mark, UTF-16 in both byte orders with mark, and Windows-1252. For each one, IniFile::load must
 * read back the same values and the same section list. The lookups spell section and key with
 * different case from the file, so they also check case-blind lookup.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kText = QStringLiteral("[startup]\r\nreport_dir=C:\\Berichte\\Prüfmittel – Ærø €\r\n"
                                     "[database]\r\nDB_login=dsn=Trelmo;uid=müller;pwd=x\r\n");

// The UTF-16 cases put their own byte order mark in front of this output.
QByteArray encoded(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder(text);
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
};

} // namespace

TEST(IniFileEncoding, ReadsWhatTheProfileFunctionsRead) {
    // Windows-1252 has no code for the en dash's neighbours in Latin-1: 0x96
    // is the dash, 0x80 the euro sign.
    QByteArray ansi = "[startup]\r\nreport_dir=C:\\Berichte\\Pr\xFC"
                      "fmittel \x96 \xC6r\xF8 \x80\r\n"
                      "[database]\r\nDB_login=dsn=Trelmo;uid=m\xFCller;pwd=x\r\n";
    const EncodingCase cases[] = {
        {"UTF-8", kText.toUtf8()},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + kText.toUtf8()},
        {"UTF-16 LE with BOM", QByteArray("\xFF\xFE") + encoded(QStringConverter::Utf16LE, kText)},
        {"UTF-16 BE with BOM", QByteArray("\xFE\xFF") + encoded(QStringConverter::Utf16BE, kText)},
        {"Windows-1252", ansi},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const EncodingCase& c : cases) {
        QFile f(dir.filePath(QStringLiteral("trelmo.ini")));
        // Truncate empties the one shared file name, so a shorter encoding keeps no tail of the
        // case written before it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const IniFile ini = IniFile::load(f.fileName());
        EXPECT_EQ(ini.value(QStringLiteral("startup"), QStringLiteral("report_dir")),
                  QStringLiteral("C:\\Berichte\\Prüfmittel – Ærø €"))
            << c.name;
        EXPECT_EQ(ini.value(QStringLiteral("Database"), QStringLiteral("db_login")),
                  QStringLiteral("dsn=Trelmo;uid=müller;pwd=x"))
            << c.name;
        // sections() must keep the file's order and the file's spelling, unlike the case-blind
        // lookups above.
        EXPECT_EQ(ini.sections(),
                  (QStringList{QStringLiteral("startup"), QStringLiteral("database")}))
            << c.name;
    }
}
