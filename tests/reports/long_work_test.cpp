// Printing and exporting a long report: followed on a progress bar the user
// can stop, leaving no half-written file behind; and exported files that a
// colleague can open as any other saved file.

#include "ReportScreenTest.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

constexpr int kCopies = 300;

// Sets the process's file-creation mask while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : mOld(::umask(mask)) {}
    ~Umask() { ::umask(mOld); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t mOld;
};

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

class LongWork : public ReportScreenTest {
protected:
    void SetUp() override {
        ReportScreenTest::SetUp();
        ownseed::copyWorkOrder(*this, QStringLiteral("closed"), kCopies);
        run(1, 1); // "All external service records"
        rows = screen().model().rowCount();
    }
    QString path(const char* name) const { return mDir.filePath(QString::fromLatin1(name)); }
    QStringList files() const {
        return QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void exportTo(const QString& file) {
        script.answerFile(file);
        screen().cmd_ExportToFile->click();
    }
    QString printToPdf(const char* name) {
        const QString pdf = path(name);
        screen().printer().setOutputFormat(QPrinter::PdfFormat);
        screen().printer().setOutputFileName(pdf);
        script.answerPrint(true);
        screen().cmd_PrintReport->click();
        return pdf;
    }

    int rows = 0;
    QTemporaryDir mDir;
};

} // namespace

TEST_F(LongWork, ExportsGetThePermissionsOfAnyNewFileTheUserSaves) {
    ASSERT_GT(rows, kCopies);
    for (mode_t mask : {mode_t(022), mode_t(027)}) {
        SCOPED_TRACE(mask);
        const Umask umask(mask);
        for (const char* name : {"new.csv", "new.xlsx"}) {
            SCOPED_TRACE(name);
            QFile::remove(path(name));
            exportTo(path(name));
            ASSERT_TRUE(QFile::exists(path(name)));
            EXPECT_EQ(modeOf(path(name)), 0666 & ~mask);
        }
    }
    // A file replaced keeps the permissions it had.
    ASSERT_EQ(::chmod(QFile::encodeName(path("new.xlsx")).constData(), 0664), 0);
    exportTo(path("new.xlsx"));
    EXPECT_EQ(modeOf(path("new.xlsx")), mode_t(0664));
    EXPECT_TRUE(errorLocations().isEmpty());
    EXPECT_EQ(files(), QStringList({"new.csv", "new.xlsx"}));
}

TEST_F(LongWork, AnExportIsFollowedRowByRow) {
    for (const char* name : {"all.csv", "all.xlsx"}) {
        SCOPED_TRACE(name);
        const int before = int(script.progress().size());
        exportTo(path(name));
        ASSERT_EQ(script.progress().size(), before + 1);
        const ui::ProgressRecord& p = script.progress().last();
        EXPECT_EQ(p.title, QStringLiteral("Export a CSV file"));
        EXPECT_EQ(p.phases, QStringList{QStringLiteral("Writing rows to ") + name});
        EXPECT_EQ(p.maximums, QList<int>{rows});
        EXPECT_EQ(p.lastSteps, QList<int>{rows - 1});
        EXPECT_FALSE(p.cancelled);
        EXPECT_TRUE(QFile::exists(path(name)));
    }
}

TEST_F(LongWork, AStoppedExportWritesNothingAndLeavesAnEarlierFileAsItWas) {
    for (const char* name : {"stopped.csv", "stopped.xlsx"}) {
        SCOPED_TRACE(name);
        // Nothing there before: nothing there after.
        script.cancelProgressAt(QStringLiteral("Writing rows"), rows / 2);
        exportTo(path(name));
        ASSERT_FALSE(script.progress().isEmpty());
        EXPECT_TRUE(script.progress().last().cancelled);
        EXPECT_EQ(script.progress().last().lastSteps, QList<int>{rows / 2});
        EXPECT_FALSE(QFile::exists(path(name)));
        EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();

        // An earlier file stays whole.
        QFile earlier(path(name));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier export");
        earlier.close();
        script.cancelProgressAt(QStringLiteral("Writing rows"), 1);
        exportTo(path(name));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("the earlier export"));
        earlier.close();
        QFile::remove(path(name));
    }
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(errorLocations().isEmpty());
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(LongWork, APrintLaysOutTheRowsThenPaintsThePagesBothFollowed) {
    const QString pdf = printToPdf("all.pdf");
    ASSERT_EQ(script.progress().size(), 1);
    const ui::ProgressRecord& p = script.progress().first();
    EXPECT_EQ(p.title, QStringLiteral("Print Report"));
    EXPECT_EQ(p.phases, QStringList({"Laying out pages", "Printing pages"}));
    ASSERT_EQ(p.maximums.size(), 2);
    EXPECT_EQ(p.maximums.at(0), rows);
    EXPECT_GT(p.maximums.at(1), 2);
    EXPECT_EQ(p.lastSteps, QList<int>({rows - 1, p.maximums.at(1) - 1}));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(LongWork, APrintStoppedLeavesNoFileAndSaysSoWhenPagesWerePainted) {
    // Stopped while laying out: the printer was never begun on.
    script.cancelProgressAt(QStringLiteral("Laying out"), rows / 2);
    EXPECT_FALSE(QFile::exists(printToPdf("layout.pdf")));
    EXPECT_TRUE(script.prompts().isEmpty());

    // Stopped at the third page: the two painted go with the file.
    script.cancelProgressAt(QStringLiteral("Printing pages"), 2);
    EXPECT_FALSE(QFile::exists(printToPdf("pages.pdf")));
    EXPECT_EQ(script.promptTexts(),
              QStringList{QStringLiteral("Printing was stopped; no file was written.")});
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
    EXPECT_TRUE(errorLocations().isEmpty());
    EXPECT_TRUE(screen().Grid->updatesEnabled());
    EXPECT_TRUE(screen().cmd_PrintReport->isEnabled());
}
