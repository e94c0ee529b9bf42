#include "ReportScreenTest.h"
#include "platform/ui/SteppedRead.h"

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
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
        ownseed::copyWorkOrder(*this, QStringLiteral("closed"), kCopies);
        total = kCopies + 2; // the two closed work orders of the seed
        script.letBackgroundWorkRun(true);
    }

    ui::SteppedRead& read() { return *screen().findChild<ui::SteppedRead*>(); }

    // Runs "All external service records" and acts the moment its second step
    // has come in behind the first screenful, while the read still runs, then
    // waits for the read to end.
    void runAndAtTheSecondStep(const std::function<void()>& act) {
        QSignalSpy ended(&read(), &ui::SteppedRead::finished);
        int steps = 0;
        const auto arrived = QObject::connect(&read(), &ui::SteppedRead::rowsArrived, [&] {
            if (++steps == 2)
                act();
        });
        run(1, 1);
        EXPECT_TRUE(screen().isReading());
        if (ended.isEmpty()) {
            EXPECT_TRUE(ended.wait(20000));
        }
        QObject::disconnect(arrived);
        ASSERT_GE(steps, 2);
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

    int counted = 0;
    runAndAtTheSecondStep([&] {
        EXPECT_GT(ticks, 0);
        counted = screen().model().rowCount();
        EXPECT_GT(counted, 100);
        EXPECT_LT(counted, total);
        EXPECT_EQ(screen().lbl_Title->text(),
                  QStringLiteral("%1 - All external service records (reading...)").arg(counted));
        EXPECT_TRUE(screen().cmd_StopReading->isVisible());
        EXPECT_FALSE(screen().cmd_ExportToFile->isEnabled());
        QTest::mouseClick(screen().cmd_StopReading, Qt::LeftButton);
    });
    QCoreApplication::processEvents();
    const int kept = screen().model().rowCount();
    EXPECT_EQ(kept, counted);
    EXPECT_EQ(screen().rows().recordCount(), kept);
    EXPECT_FALSE(screen().isReading());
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
    runAndAtTheSecondStep([&] {
        clickHeader(QStringLiteral("Workorder"));
        EXPECT_TRUE(
            screen().lbl_Title->text().endsWith(QStringLiteral("(reading... the sort follows)")))
            << screen().lbl_Title->text().toStdString();
    });
    EXPECT_EQ(screen().lbl_Title->text(),
              QStringLiteral("%1 - All external service records").arg(total));
    const QStringList numbers = shown(QStringLiteral("Workorder"));
    ASSERT_EQ(numbers.size(), total);
    EXPECT_EQ(numbers.first(), QStringLiteral("WX-%1").arg(kCopies, 6, 10, QLatin1Char('0')));
    EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend()));
}

TEST_F(LongReport, ClosingTheScreenDuringTheReadStopsIt) {
    QPointer<ui::SteppedRead> reader(&read());
    runAndAtTheSecondStep([&] { screen().reject(); });
    EXPECT_FALSE(reader->isRunning());
    EXPECT_FALSE(screen().rows().isOpen());
    mScreen.reset();
    EXPECT_TRUE(reader.isNull());
}
