#include "ReportScreenTest.h"
#include "platform/ui/SteppedRead.h"

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int kCopies = 30000;

} // namespace

// A history long enough to be read in several steps, read as the program
// reads it: on a thread of its own while the window's thread goes on.
class LongReport : public ReportScreenTest {
protected:
    void SetUp() override {
        ReportScreenTest::SetUp();
        // Copies of a closed work order, numbered WX-000001 up.
        QStringList columns;
        for (const QVariantList& row :
             rows(QStringLiteral("SELECT name FROM pragma_table_info('ODQ_WorkOrders')")))
            columns << row.at(0).toString();
        QStringList values = columns;
        values.replaceInStrings(QRegularExpression(QStringLiteral("^wTag$")),
                                QStringLiteral("printf('{%08d-0000-0000-0000-000000000000}', i)"));
        values.replaceInStrings(QRegularExpression(QStringLiteral("^WorkOrderNumber$")),
                                QStringLiteral("printf('WX-%06d', i)"));
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                            "i < %1) INSERT INTO ODQ_WorkOrders (%2) SELECT %3 FROM n, (SELECT * "
                            "FROM ODQ_WorkOrders WHERE lower(WorkOrderStatus) = 'closed' LIMIT 1)")
                 .arg(kCopies)
                 .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        closeRaw();
        total = kCopies + 2; // the two closed work orders of the seed
        script.letBackgroundWorkRun(true);
    }

    ui::SteppedRead& read() { return *screen().findChild<ui::SteppedRead*>(); }

    // Starts "All external service records" and waits for its second step.
    void startAndWaitForMoreThanAScreenful() {
        QSignalSpy inserted(&screen().model(), &QAbstractItemModel::rowsInserted);
        run(1, 1);
        ASSERT_TRUE(screen().isReading());
        ASSERT_TRUE(inserted.wait(20000));
    }

    void clickHeader(const QString& caption) {
        const int c = screen().model().columnOf(caption);
        ASSERT_GE(c, 0);
        QHeaderView* header = screen().GridHeader;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 4, 4));
    }

    int total = 0;
};

TEST_F(LongReport, TheWindowAnswersWhileRowsComeAndCancelKeepsTheRowsReadSoFar) {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    startAndWaitForMoreThanAScreenful();
    EXPECT_GT(ticks, 0);
    const int counted = screen().model().rowCount();
    EXPECT_GT(counted, 100);
    EXPECT_LT(counted, total);
    EXPECT_EQ(screen().lbl_Title->text(),
              QStringLiteral("%1 - All external service records (reading...)").arg(counted));
    EXPECT_TRUE(screen().cmd_StopReading->isVisible());
    EXPECT_FALSE(screen().cmd_ExportToFile->isEnabled());

    QSignalSpy ended(&read(), &ui::SteppedRead::finished);
    QTest::mouseClick(screen().cmd_StopReading, Qt::LeftButton);
    ASSERT_EQ(ended.size(), 1);
    QCoreApplication::processEvents();
    const int kept = screen().model().rowCount();
    EXPECT_EQ(kept, counted);
    EXPECT_EQ(screen().rows().recordCount(), kept);
    EXPECT_FALSE(screen().isRunning());
    EXPECT_FALSE(screen().cmd_StopReading->isVisible());
    EXPECT_EQ(screen().lbl_Title->text(),
              QStringLiteral("%1 - All external service records (stopped: the rows read so far)")
                  .arg(kept));
    EXPECT_TRUE(script.dialogs().isEmpty());

    // The screen works on with what was read: the first header click sorts
    // descending, and the tree starts reports again.
    clickHeader(QStringLiteral("Workorder"));
    const QStringList numbers = shown(QStringLiteral("Workorder"));
    ASSERT_EQ(numbers.size(), kept);
    EXPECT_TRUE(numbers.first().startsWith(QLatin1String("WX-")));
    EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend()));
    EXPECT_TRUE(screen().cmd_ExportToFile->isEnabled());
}

TEST_F(LongReport, AHeaderClickedDuringTheReadSortsEveryRowOnceAllAreIn) {
    startAndWaitForMoreThanAScreenful();
    QSignalSpy ended(&read(), &ui::SteppedRead::finished);
    clickHeader(QStringLiteral("Workorder"));
    EXPECT_TRUE(
        screen().lbl_Title->text().endsWith(QStringLiteral("(reading... the sort follows)")))
        << screen().lbl_Title->text().toStdString();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(screen().lbl_Title->text(),
              QStringLiteral("%1 - All external service records").arg(total));
    const QStringList numbers = shown(QStringLiteral("Workorder"));
    ASSERT_EQ(numbers.size(), total);
    EXPECT_EQ(numbers.first(), QStringLiteral("WX-%1").arg(kCopies, 6, 10, QLatin1Char('0')));
    EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend()));
}

TEST_F(LongReport, ClosingTheScreenDuringTheReadStopsIt) {
    startAndWaitForMoreThanAScreenful();
    QPointer<ui::SteppedRead> reader(&read());
    screen().reject();
    EXPECT_FALSE(reader->isRunning());
    EXPECT_FALSE(screen().rows().isOpen());
    mScreen.reset();
    EXPECT_TRUE(reader.isNull());
}
