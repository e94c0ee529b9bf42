/*
 * Tests reading the configuration file from the directory named by WINDIR. General::GetFromINI and
 * WindowsProfile::getInt read single keys, while General::GetTrelmoDirectory copies several keys
 * into the shared AppState and reports a bad value through the error dialog. The fixture points
 * WINDIR at a temporary directory and resets AppState at both ends, so each test sees only the
 * files it writes.
 */
#include "core/AppState.h"
#include "core/HostConfig.h"
#include "platform/WindowsProfile.h"
#include "platform/ui/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A Windows directory of its own, named by WINDIR while the test runs.
class HostConfig : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mDir.isValid());
        // Records whether WINDIR was set at all, so TearDown can restore an unset variable as
        // unset rather than as empty.
        mHadWinDir = qEnvironmentVariableIsSet("WINDIR");
        mOldWinDir = qgetenv("WINDIR");
        qputenv("WINDIR", mDir.path().toLocal8Bit());
        // AppState is process-wide; clearing it keeps values left by an earlier test out of this
        // one.
        resetAppState();
    }
    void TearDown() override {
        resetAppState();
        if (mHadWinDir)
            qputenv("WINDIR", mOldWinDir);
        else
            qunsetenv("WINDIR");
    }

    // Truncate makes each write replace the whole file, which the per-case loops rely on when they
    // rewrite it.
    void writeIni(const QString& text, const QString& name = QStringLiteral("trelmo.ini")) {
        QFile f(QDir(mDir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    QStringList reportedLocations() const {
        QStringList out;
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
            out << d.labels.value(1).section(QLatin1Char('\n'), 1);
        return out;
    }

    QTemporaryDir mDir;
    ui::ScriptedUi script;
    QByteArray mOldWinDir;
    bool mHadWinDir = false;
};

// File name, section and key all match whatever their case, and spaces around the value are
// trimmed, so " BENCH-3 " reads back as BENCH-3.
TEST_F(HostConfig, ReadsKeysIgnoringCaseOfNamesAndFile) {
    writeIni(QStringLiteral("[DATABASE]\n"
                            "db_LOGIN=dsn=Host;uid=Pat;pwd=Secret;\n"
                            "Workstation = BENCH-3 \n"),
             QStringLiteral("Trelmo.INI"));
    EXPECT_EQ(General::GetFromINI(QStringLiteral("database"), QStringLiteral("DB_login")),
              QStringLiteral("dsn=Host;uid=Pat;pwd=Secret;"));
    EXPECT_EQ(General::GetFromINI(QStringLiteral("Database"), QStringLiteral("workstation")),
              QStringLiteral("BENCH-3"));
    EXPECT_EQ(General::GetFromINI(QStringLiteral("database"), QStringLiteral("nothing")),
              QString());
    EXPECT_EQ(General::GetFromINI(QStringLiteral("elsewhere"), QStringLiteral("DB_login")),
              QString());
}

// The value is 309 characters (the 9-character prefix plus 300) and is cut to its first 255 both
// when read directly and when stored as the report directory.
TEST_F(HostConfig, ValuesAreCutAt255Characters) {
    const QString longDir = QStringLiteral("/reports/") + QString(300, QLatin1Char('r'));
    writeIni(QStringLiteral("[startup]\nreport_dir=") + longDir + QStringLiteral("\n"));
    const QString read =
        General::GetFromINI(QStringLiteral("startup"), QStringLiteral("report_dir"));
    EXPECT_EQ(read.size(), 255);
    EXPECT_EQ(read, longDir.left(255));
    General::GetTrelmoDirectory();
    EXPECT_EQ(appState().gReportDir, longDir.left(255));
}

// With no file, every key reads as empty and the defaults apply without any report: title set 1,
// quick sort 0, customer menu off.
TEST_F(HostConfig, MissingFileReadsAsMissingKeys) {
    EXPECT_EQ(General::GetFromINI(QStringLiteral("database"), QStringLiteral("DB_login")),
              QString());
    General::GetTrelmoDirectory();
    EXPECT_EQ(appState().gReportDir, QString());
    EXPECT_FALSE(appState().gShowCustomerMenu);
    EXPECT_EQ(appState().gQuickSort, 0);
    EXPECT_EQ(General::GetTitleSet(), 1);
    EXPECT_TRUE(script.dialogs().isEmpty());
}

// Unsetting WINDIR after the file is written shows that each lookup consults the variable again.
TEST_F(HostConfig, NoWindowsDirectoryReadsAsMissingKeys) {
    writeIni(QStringLiteral("[database]\nDB_login=dsn=x\n"));
    qunsetenv("WINDIR");
    EXPECT_EQ(General::GetFromINI(QStringLiteral("database"), QStringLiteral("DB_login")),
              QString());
}

TEST_F(HostConfig, MissingKeysTakeTheirDefaults) {
    writeIni(QStringLiteral("[database]\nDB_login=dsn=x\n[Language]\n"));
    General::GetTrelmoDirectory();
    EXPECT_EQ(appState().gReportDir, QString());
    EXPECT_FALSE(appState().gShowCustomerMenu);
    EXPECT_EQ(appState().gQuickSort, 0);
    EXPECT_EQ(General::GetTitleSet(), 1);
}

// Quick sort is clamped to 0..4 and title set to 1..5, each read by its leading integer; "3 ;
// fast" gives 3, while empty or "x" reads as 0, which raises title set to its minimum of 1.
TEST_F(HostConfig, QuickSortAndTitleSetAreClamped) {
    struct Case {
        const char* value;
        int quickSort;
        int titleSet;
    };
    const Case cases[] = {
        {"9", 4, 5}, {"-3", 0, 1},       {"0", 0, 1}, {"7", 4, 5},
        {"2", 2, 2}, {"3 ; fast", 3, 3}, {"", 0, 1},  {"x", 0, 1},
    };
    for (const Case& c : cases) {
        writeIni(QStringLiteral("[language]\nQUICK SORT=%1\ntitleset=%1\n")
                     .arg(QString::fromLatin1(c.value)));
        // GetTrelmoDirectory writes into shared state, so without this reset a case could pass on
        // the previous case's values.
        resetAppState();
        General::GetTrelmoDirectory();
        EXPECT_EQ(appState().gQuickSort, c.quickSort) << c.value;
        EXPECT_EQ(General::GetTitleSet(), c.titleSet) << c.value;
    }
}

// The value goes through a boolean conversion: True or False in any case, or a number where any
// nonzero value, even 2.5, is true.
TEST_F(HostConfig, ShowCustomerMenuIsABooleanOrANumber) {
    struct Case {
        const char* value;
        bool expected;
    };
    const Case cases[] = {{"True", true}, {"false", false}, {"TRUE", true}, {"1", true},
                          {"-1", true},   {"0", false},     {"2.5", true}};
    for (const Case& c : cases) {
        writeIni(
            QStringLiteral("[Quorvel]\nShow Customer Menu=%1\n").arg(QString::fromLatin1(c.value)));
        resetAppState();
        General::GetTrelmoDirectory();
        EXPECT_EQ(appState().gShowCustomerMenu, c.expected) << c.value;
    }
    EXPECT_TRUE(script.dialogs().isEmpty());
}

// A value that is neither a boolean nor a number raises a type mismatch reported under
// General.GetTrelmoDirectory. The report directory keeps the value it read, but quick sort stays 0
// even though the file says 3.
TEST_F(HostConfig, ShowCustomerMenuOfAnotherKindIsReportedAndKeepsTheDefaults) {
    writeIni(QStringLiteral("[startup]\nreport_dir=/srv/reports\n"
                            "[Quorvel]\nShow Customer Menu=Sometimes\n"
                            "[Language]\nQuick Sort=3\n"));
    General::GetTrelmoDirectory();
    EXPECT_EQ(appState().gReportDir, QStringLiteral("/srv/reports"));
    EXPECT_FALSE(appState().gShowCustomerMenu);
    EXPECT_EQ(appState().gQuickSort, 0);
    EXPECT_EQ(reportedLocations(), QStringList{QStringLiteral("General.GetTrelmoDirectory")});
    EXPECT_EQ(script.dialogs().first().labels.value(3),
              QStringLiteral("Err number: 13\nDescription: Type mismatch"));
}

// Nothing is cached, so the second call sees the rewritten file.
TEST_F(HostConfig, FileIsReadAfreshAtEveryCall) {
    writeIni(QStringLiteral("[database]\nDB_login=dsn=first\n"));
    EXPECT_EQ(General::GetFromINI(QStringLiteral("database"), QStringLiteral("DB_login")),
              QStringLiteral("dsn=first"));
    writeIni(QStringLiteral("[database]\nDB_login=dsn=second\n"));
    EXPECT_EQ(General::GetFromINI(QStringLiteral("database"), QStringLiteral("DB_login")),
              QStringLiteral("dsn=second"));
}

// getInt reads a leading integer with an optional sign and saturates an out-of-range value at the
// int maximum, as 99999999999 does. It returns the default only for a missing key.
TEST_F(HostConfig, IntegersReadTheirLeadingNumber) {
    writeIni(QStringLiteral("[n]\na=12abc\nb=+7\nc=-0\nd=99999999999\n"));
    const QString file = QString::fromLatin1(General::kTrelmoIni);
    EXPECT_EQ(WindowsProfile::getInt(QStringLiteral("n"), QStringLiteral("a"), 5, file), 12);
    EXPECT_EQ(WindowsProfile::getInt(QStringLiteral("n"), QStringLiteral("b"), 5, file), 7);
    EXPECT_EQ(WindowsProfile::getInt(QStringLiteral("n"), QStringLiteral("c"), 5, file), 0);
    EXPECT_EQ(WindowsProfile::getInt(QStringLiteral("n"), QStringLiteral("d"), 5, file),
              std::numeric_limits<int>::max());
    EXPECT_EQ(WindowsProfile::getInt(QStringLiteral("n"), QStringLiteral("missing"), 5, file), 5);
}

} // namespace
