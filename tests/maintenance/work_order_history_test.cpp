// A work order's history as the user sees it: opened from Fix Workorders on
// the current row after a correction was saved, read-only, and exported.

#include "FixWorkordersTest.h"
#include "history/frm_WorkOrderHistory.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

// Saves one RMA correction of WO-1001 (R-1 to R-77), then opens the history from the current row.
// The modal handler captures the shown rows, checks that the grid has no edit triggers and exports
// to the file that script.answerFile supplies; the checks run after the dialog has closed.
TEST_F(FixWorkordersTest, TheHistoryOfTheCurrentWorkOrderShowsEverySavedCorrection) {
    frm_FixWorkorders& s = open();
    typeInto(cell("WO-1001", "RMA"), QStringLiteral("R-77"));
    save();
    goTo(cell("WO-1001", "RMA"));

    QVector<QStringList> shown;
    bool readOnly = false;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.csv"));
    script.answerFile(file);
    script.onModal<frm_WorkOrderHistory>([&](frm_WorkOrderHistory& h) {
        shown = h.rows();
        readOnly = h.Grid->editTriggers() == QAbstractItemView::NoEditTriggers;
        h.cmd_Export->click();
    });
    QTest::mouseClick(s.cmd_History, Qt::LeftButton);

    ASSERT_EQ(shown.size(), 1);
    ASSERT_EQ(shown[0].size(), 6);
    // mid(1) skips the first column, the time of the change, which differs on every run.
    EXPECT_EQ(shown[0].mid(1), (QStringList{"demo", "RMA", "R-1", "R-77", "Fix Workorders"}));
    EXPECT_TRUE(readOnly);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The three leading bytes are skipped before decoding, and lines are split on CRLF.
    const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0],
              QStringLiteral("\"When\",\"Who\",\"Column\",\"Before\",\"After\",\"Screen\""));
    // endsWith, because the quoted When field changes.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\"demo\",\"RMA\",\"R-1\",\"R-77\",\"Fix "
                                                 "Workorders\"")));
    EXPECT_TRUE(errorLocations().isEmpty());
}
