// The vendor performance screen on a seeded host (today is 2024-03-15), its
// figures read as the program reads them, prompts answered by a script.

#include "core/AppState.h"
#include "maintenance/frm_FixWorkorders.h"
#include "performance/PerformanceTableModel.h"
#include "performance/frm_VendorPerformance.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/XlsxReader.h"
#include "support/ErrorDialogs.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/SharedLogin.h"
#include "vendors/VendorPerformance.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each case starts from a freshly seeded host with two closed Zenith work orders added and LAB1
// logged in. The screen is built only on the first call to screen(), after any data or login a
// case changes.
class PerformanceScreen : public HostTest {
protected:
    void SetUp() override {
        // App state is reset first, so nothing an earlier case left in it reaches the seeding or
        // the screen.
        resetAppState();
        // US English makes dates read as 1/1/24 and money as $200.00, as the expected texts below
        // assume.
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ownseed::seed(*this);
        db::Connection qv;
        // The seed orders go in through the system manager's login. The cases then run as LAB1
        // from logInAs below.
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        // Zenith (accredited, not approved, no promised turnaround), LAB1:
        // 4 days on time, 8 days late.
        const struct {
            // The asset tag whose mtag the order is raised against, looked up through
            // ownseed::mtagOf.
            const char* asset;
            QDate ship, expected, received;
            // The costs are QVariants, so a missing final cost goes in as SQL null, as for the
            // second order.
            QVariant quoted, final;
        } orders[] = {
            {"L1-0001", {2024, 1, 2}, {2024, 1, 6}, {2024, 1, 6}, 100.0, 150.0},
            {"L1-0002", {2024, 2, 1}, {2024, 2, 5}, {2024, 2, 9}, 100.0, QVariant()},
        };
        // n counts up, so the orders get the tags {Z1} and {Z2}; later cases look these up. {Z1}
        // ran 1/2 to 1/6 and came back on its promised day, 4 days. {Z2} ran 2/1 to 2/9, 8 days,
        // four past its promise of 2/5.
        int n = 0;
        for (const auto& o : orders)
            qv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                      "WorkOrderStatus, ShipDate, ExpRtnDate, ReceiveDate, "
                                      "QuotedCost, FinalCost) values (?, ?, ?, 'Closed', ?, ?, "
                                      "?, ?, ?)"),
                       {QStringLiteral("{Z%1}").arg(++n), QString::fromLatin1(ownseed::kZenith),
                        ownseed::mtagOf(*this, QString::fromLatin1(o.asset)), o.ship, o.expected,
                        o.received, o.quoted, o.final});
        // The login comes after seeding, so the screen built later reads as LAB1.
        ownseed::logInAs(hoststub::kLab1Uid);
    }
    void TearDown() override {
        // The screen is destroyed before the app state it may read is reset. The busy flag is
        // cleared even if a case left it set.
        mScreen.reset();
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    // Builds, shows and activates the screen on the first call only. A case can therefore change
    // data or the login first and have the screen read it. Later calls return the same screen.
    frm_VendorPerformance& screen() {
        if (!mScreen) {
            mScreen = std::make_unique<frm_VendorPerformance>();
            mScreen->show();
            QApplication::setActiveWindow(mScreen.get());
        }
        return *mScreen;
    }
    // The row of the vendor with that name in the model's current order and filter, or -1 if it is
    // not shown.
    int rowOf(const QString& vendor) {
        const PerformanceTableModel& m = screen().model();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.vendorAt(r).name == vendor)
                return r;
        return -1;
    }
    // The display text of each column of one row, in column order.
    QStringList rowTexts(int row) {
        QStringList out;
        const PerformanceTableModel& m = screen().model();
        for (int c = 0; c < m.columnCount(); ++c)
            out << m.index(row, c).data().toString();
        return out;
    }
    QStringList vendorsShown() {
        QStringList out;
        for (int r = 0; r < screen().model().rowCount(); ++r)
            out << screen().model().vendorAt(r).name;
        return out;
    }
    // The places the scripted error dialogs were raised from, in order. Empty when nothing failed.
    QStringList errorLocations() const { return testutil::errorLocations(script); }
    // Types over the reviewer's name as a user does.
    void typeReviewer(const QString& name) {
        screen().txt_Reviewer->setFocus();
        // Ctrl+A selects what is already in the field, so the typed name replaces it instead of
        // being appended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), name);
    }
    // The PDF's text, page by page.
    QStringList pdfPages(const QString& file) {
        // pdftotext -layout writes to standard output ("-") and keeps columns near their printed
        // place. Each page ends in a form feed, which the split below uses.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), file, QStringLiteral("-")});
        // A run that does not end within 60 s gives no pages, which the caller's emptiness check
        // turns into a failure.
        if (!pdftotext.waitForFinished(60000))
            return {};
        return QString::fromUtf8(pdftotext.readAllStandardOutput())
            .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    }

    // Answers the screen's prompts in place of a user. A case queues an answer on it before the
    // click that asks.
    ui::ScriptedUi script;
    std::unique_ptr<frm_VendorPerformance> mScreen;
    QTemporaryDir mDir;
};

TEST_F(PerformanceScreen, OpensOnThisYearWithEveryVendorsFigures) {
    // The period opens on the first day of this year and ends today, the host's 2024-03-15.
    EXPECT_EQ(screen().dt_From->date(), QDate(2024, 1, 1));
    EXPECT_EQ(screen().dt_To->date(), QDate(2024, 3, 15));
    EXPECT_FALSE(screen().isReading());
    // All four vendors, approved or not, come in name order.
    EXPECT_EQ(vendorsShown(), (QStringList{"Acme Calibration Labs", "O'Brien Instruments",
                                           "Orvik Service Center", "Zenith Metrology"}));
    // Zenith from the two seed orders: 2 closed, one back by its promise (1 of 2, 50%). 4 and 8
    // days out give mean 6.0, median 6 and 90th percentile 8. Quoted is 100 + 100 = $200.00. The
    // only final cost is $150.00; the $50.00 and 50.0% agree with that order's 150 against its
    // quoted 100. With no promised turnaround, promised days is blank.
    EXPECT_EQ(
        rowTexts(rowOf(QStringLiteral("Zenith Metrology"))),
        (QStringList{"Zenith Metrology", "Not approved", "2", "1 of 2, 50%", "0", "0", "", "6.0",
                     "6", "8", "$200.00", "$150.00", "$50.00", "50.0%", "", "", "", ""}));
    // A vendor without closed work orders in the period: listed, no figures.
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("O'Brien Instruments"))),
              (QStringList{"O'Brien Instruments", "Not approved", "0", "", "0", "0", "", "", "", "",
                           "", "", "", "", "", "", "", ""}));
    // Acme's WO-1001 was promised for yesterday and is still out.
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("Acme Calibration Labs"))).mid(2, 3),
              (QStringList{"1", "0 of 2, 0%", "1"}));
    EXPECT_TRUE(screen().lbl_Status->text().startsWith(QStringLiteral("4 vendors, ")));
    EXPECT_TRUE(screen().cmd_Export->isEnabled());
    // Reading raised no error dialog.
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(PerformanceScreen, ThePeriodReadsAgainAndABackwardsOneIsSaid) {
    const int zenith = rowOf(QStringLiteral("Zenith Metrology"));
    // Setting To reads again at once. Up to 1/31 only {Z1}, back 1/6, is in the period, so Zenith
    // has 1 closed.
    screen().dt_To->setDate(QDate(2024, 1, 31));
    EXPECT_EQ(screen().model().vendorAt(rowOf(QStringLiteral("Zenith Metrology"))).figures.closed,
              1);
    // From after To is refused: the status says so, the table empties and nothing can be exported.
    screen().dt_From->setDate(QDate(2024, 2, 1));
    EXPECT_EQ(screen().lbl_Status->text(), QStringLiteral("The period ends before it starts."));
    EXPECT_EQ(screen().model().rowCount(), 0);
    EXPECT_FALSE(screen().cmd_Export->isEnabled());
    // 2/1 to 2/9 takes in {Z2}, received on the last day, so the end date counts as inside the
    // period. {Z1} drops out, leaving 1 again.
    screen().dt_To->setDate(QDate(2024, 2, 9)); // the day Zenith's late order came back
    EXPECT_EQ(screen().model().vendorAt(rowOf(QStringLiteral("Zenith Metrology"))).figures.closed,
              1);
    EXPECT_GE(zenith, 0);
}

TEST_F(PerformanceScreen, FlagsFilterAndAHeaderClickSorts) {
    // Each flag box filters on the vendor's flag, and a second click clears it. Approved leaves
    // Acme and Orvik; accredited adds Zenith.
    screen().chk_Approved->click();
    EXPECT_EQ(vendorsShown(), (QStringList{"Acme Calibration Labs", "Orvik Service Center"}));
    screen().chk_Approved->click();
    screen().chk_Accredited->click();
    EXPECT_EQ(vendorsShown(),
              (QStringList{"Acme Calibration Labs", "Orvik Service Center", "Zenith Metrology"}));
    screen().chk_Accredited->click();
    QHeaderView* header = screen().Grid->horizontalHeader();
    const int closed = PerformanceTableModel::Closed;
    // Four pixels into the Closed section, halfway down the header, lands on that column's caption
    // whatever its width.
    const QPoint at(header->sectionViewportPosition(closed) + 4, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // A second click on the same section reverses the order of the first, leaving the most closed
    // first as checked below.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    const PerformanceTableModel& m = screen().model();
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.vendorAt(0).name, QStringLiteral("Zenith Metrology")); // most closed first
    // Each later row has no more closed orders than the row above it.
    for (int r = 1; r < m.rowCount(); ++r)
        EXPECT_LE(m.vendorAt(r).figures.closed, m.vendorAt(r - 1).figures.closed);
}

TEST_F(PerformanceScreen, TheDaysChartFollowsTheSelectedVendor) {
    const int zenith = rowOf(QStringLiteral("Zenith Metrology"));
    screen().Grid->setFocus();
    // Selecting a row charts that vendor. chartedVendor gives its tag, kZenith, not its name.
    screen().Grid->selectRow(zenith);
    EXPECT_EQ(screen().chartedVendor(), QString::fromLatin1(ownseed::kZenith));
    EXPECT_EQ(screen().chart_Days->chart()->title(), QStringLiteral("Days out: Zenith Metrology"));
    // The same vendor stays charted when a filter changes the rows.
    screen().chk_Accredited->click();
    EXPECT_EQ(screen().chartedVendor(), QString::fromLatin1(ownseed::kZenith));
    EXPECT_EQ(screen().chart_OnTime->chart()->title(), QStringLiteral("On time (%)"));
}

TEST_F(PerformanceScreen, TheTableExportsToAWorkbookWithTypedCells) {
    const QString file = mDir.filePath(QStringLiteral("performance.xlsx"));
    // Accredited leaves three vendors: Acme, Orvik and Zenith.
    screen().chk_Accredited->click();
    typeReviewer(QStringLiteral("Dana Reviewer"));
    // The next save prompt gets this path. The .xlsx ending here and .csv in the next case give
    // the two formats.
    script.answerFile(file);
    screen().cmd_Export->click();
    ASSERT_TRUE(errorLocations().isEmpty());
    QString error;
    // The sheet comes back as JSON: the frozen cell, the filter range and rows of cells, each with
    // a value and a format.
    const QJsonObject sheet = readXlsx(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Above the table: what it is, the period and who reviewed it when.
    EXPECT_EQ(sheet["frozen"].toString(), QStringLiteral("A6"));
    // A5:R8 spans the 18 columns, A to R, from the captions in row 5 to the three vendors in rows
    // 6 to 8.
    EXPECT_EQ(sheet["filter"].toString(), QStringLiteral("A5:R8"));
    const QJsonArray rows = sheet["rows"].toArray();
    // Eight rows: three heading lines, row 4, the captions, and the three vendors.
    ASSERT_EQ(rows.size(), 8);
    QStringList heading;
    for (int r = 0; r < 3; ++r)
        heading << rows.at(r).toArray().at(0).toObject()["value"].toString();
    EXPECT_EQ(heading, (QStringList{"Vendor Performance", "1/1/24 to 3/15/24",
                                    "Reviewed by: Dana Reviewer    Date: 3/15/24"}));
    // Index 7 is sheet row 8, the last of the name-sorted vendors, Zenith.
    const QJsonArray zenith = rows.at(7).toArray();
    ASSERT_EQ(zenith.size(), PerformanceTableModel::ColumnCount);
    EXPECT_EQ(zenith.at(0).toObject()["value"].toString(), QStringLiteral("Zenith Metrology"));
    EXPECT_EQ(zenith.at(1).toObject()["value"].toString(), QStringLiteral("Not approved"));
    // The on-time share is stored as the number 0.5 with a percentage format, not as the shown
    // text "1 of 2, 50%".
    EXPECT_DOUBLE_EQ(zenith.at(3).toObject()["value"].toDouble(), 0.5);
    EXPECT_EQ(zenith.at(3).toObject()["format"].toString(), QStringLiteral("0.0%"));
    // A blank promised-days figure exports as an empty cell, not as zero.
    EXPECT_TRUE(zenith.at(6).toObject()["value"].isNull());
    // Quoted is the number 200 under a dollar format, so it can be summed in the workbook.
    EXPECT_DOUBLE_EQ(zenith.at(10).toObject()["value"].toDouble(), 200.0);
    EXPECT_EQ(zenith.at(10).toObject()["format"].toString(),
              QStringLiteral("\"$\"#,##0.00;-\"$\"#,##0.00"));
}

TEST_F(PerformanceScreen, TheTableExportsToACommaSeparatedFileAsShown) {
    const QString file = mDir.filePath(QStringLiteral("performance.csv"));
    // Approved leaves Acme and Orvik.
    screen().chk_Approved->click();
    script.answerFile(file);
    screen().cmd_Export->click();
    ASSERT_TRUE(errorLocations().isEmpty());
    // Exactly one save prompt was raised, and its filter offers the workbook first and delimited
    // text second.
    ASSERT_EQ(script.fileRequests().size(), 1);
    EXPECT_EQ(script.fileRequests().first().filter,
              QStringLiteral("Excel workbooks(*.xlsx);;Delimited text files(*.csv)"));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The file opens with three marker bytes, which are skipped before the UTF-8 text is split.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in CR LF, so the final line ending leaves an empty last element.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // captions, two vendors, the empty end
    // All 18 captions, each quoted, in the table's column order.
    EXPECT_EQ(lines[0], QStringLiteral("\"Vendor\",\"Approval\",\"Closed\",\"On time\","
                                       "\"Still out late\",\"Left out\","
                                       "\"Promised days\",\"Mean days\","
                                       "\"Median days\",\"90th percentile days\","
                                       "\"Quoted\",\"Final\",\"Overrun\","
                                       "\"Overrun %\",\"On time before\","
                                       "\"On time change\",\"Mean days before\","
                                       "\"Mean days change\""));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Acme Calibration Labs\",")));
    // Orvik's approval text is empty and its closed count is 0 in this period. Every field is
    // quoted, even when empty or numeric.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"Orvik Service Center\",\"\",\"0\"")));
}

TEST_F(PerformanceScreen, TableAndChartsGoToOnePdfPage) {
    const QString file = mDir.filePath(QStringLiteral("performance.pdf"));
    script.answerFile(file);
    screen().cmd_Pdf->click();
    ASSERT_TRUE(errorLocations().isEmpty());
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Only "/Type /Page" followed by a newline, return or space is counted. This leaves out "/Type
    // /Pages", the page tree, so the sum counts page objects and must be 1.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page "),
              1);
    // The screen is not left busy after writing the PDF.
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(PerformanceScreen, PrintGoesToThePrinterTheUserAccepts) {
    const QString pdf = mDir.filePath(QStringLiteral("printed.pdf"));
    // Printing goes to a PDF file, so what reached the printer can be checked on disk.
    screen().printer().setOutputFormat(QPrinter::PdfFormat);
    screen().printer().setOutputFileName(pdf);
    // A declined print dialog prints nothing, so no file appears.
    script.answerPrint(false);
    screen().cmd_Print->click();
    EXPECT_FALSE(QFile::exists(pdf));
    script.answerPrint(true);
    screen().cmd_Print->click();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    EXPECT_TRUE(errorLocations().isEmpty());

    // A folder that does not exist makes the print fail, which must raise an error dialog from
    // cmd_Print_Click.
    screen().printer().setOutputFileName(mDir.filePath(QStringLiteral("no-such-folder/x.pdf")));
    script.answerPrint(true);
    screen().cmd_Print->click();
    EXPECT_EQ(errorLocations(),
              QStringList{QStringLiteral("frm_VendorPerformance.cmd_Print_Click")});
}

// Zenith also has an item still out past its promise and a record received
// before it was shipped: the first is late, the second left out and listed
// for correction, which only a user allowed into Fix Workorders may open.
TEST_F(PerformanceScreen, LateOrdersAndRecordsLeftOutAreListed) {
    {
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        // WO-Z3 is open, shipped 2/1 and promised for 3/5, so on 3/15 it is still out and 10 days
        // late.
        qv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                  "WorkOrderStatus, WorkOrderNumber, ShipDate, ExpRtnDate) "
                                  "values ('{Z3}', ?, ?, 'Open', 'WO-Z3', '2024-02-01', "
                                  "'2024-03-05')"),
                   {QString::fromLatin1(ownseed::kZenith),
                    ownseed::mtagOf(*this, QStringLiteral("L1-0004"))});
        // WO-Z4 is received 2/3, a week before its ship date of 2/10, so its days out cannot be
        // measured.
        qv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                  "WorkOrderStatus, WorkOrderNumber, ShipDate, ReceiveDate) "
                                  "values ('{Z4}', ?, ?, 'Closed', 'WO-Z4', '2024-02-10', "
                                  "'2024-02-03')"),
                   {QString::fromLatin1(ownseed::kZenith),
                    ownseed::mtagOf(*this, QStringLiteral("L1-0003"))});
    }
    const int zenith = rowOf(QStringLiteral("Zenith Metrology"));
    ASSERT_GE(zenith, 0);
    // Closed stays 2, as WO-Z4 is left out. On time becomes 1 of 3, since the late WO-Z3 counts
    // against Zenith. Then 1 still out late and 1 left out.
    EXPECT_EQ(rowTexts(zenith).mid(2, 4), (QStringList{"2", "1 of 3, 33%", "1", "1"}));
    screen().Grid->selectRow(zenith);
    // Both lists fill for the selected vendor only.
    ASSERT_EQ(screen().lst_StillOut->count(), 1);
    EXPECT_EQ(screen().lst_StillOut->item(0)->text(),
              QStringLiteral("WO-Z3 (L1-0004): still out, 10 days late"));
    ASSERT_EQ(screen().lst_LeftOut->count(), 1);
    EXPECT_EQ(screen().lst_LeftOut->item(0)->text(),
              QStringLiteral("Zenith Metrology: WO-Z4 (L1-0003), received before shipped"));
    EXPECT_TRUE(
        screen().lbl_Status->text().endsWith(QStringLiteral("; 1 left out that cannot be right")));
    EXPECT_FALSE(screen().cmd_FixLeftOut->isEnabled()); // level 2

    // Dropping the screen makes screen() build a fresh one under the demo login, whose user may
    // open Fix Workorders.
    mScreen.reset();
    ownseed::logInAs(hoststub::kDemoUid);
    EXPECT_TRUE(screen().cmd_FixLeftOut->isEnabled());
    bool opened = false;
    // Fix Workorders opens modal, so the check runs inside it. It waits up to 5 s for the read,
    // then expects only WO-Z4's record.
    script.onModal<frm_FixWorkorders>([&](frm_FixWorkorders& fix) {
        const bool read = QTest::qWaitFor([&] { return !fix.isReading(); }, 5000);
        opened = read && fix.rows().recordCount() == 1 &&
                 fix.rows().valueAt(0, 0).toString() == QStringLiteral("{Z4}");
    });
    screen().cmd_FixLeftOut->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(errorLocations().isEmpty());
}

// An approval that ended is flagged in the table and above it; one that ends
// within 30 days is named above it too.
TEST_F(PerformanceScreen, LapsedAndEndingApprovalsAreFlagged) {
    {
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        // Acme's approval ended 1/31, before today's 3/15, so it has lapsed.
        qv.execute(QStringLiteral("update qv.ODQ_Vendors set AuditValidThrough = '2024-01-31' "
                                  "where Name = 'Acme Calibration Labs'"));
        // Orvik's approval ends 4/1, 17 days after today and within the 30-day window.
        qv.execute(QStringLiteral("update qv.ODQ_Vendors set AuditValidThrough = '2024-04-01' "
                                  "where Name = 'Orvik Service Center'"));
    }
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("Acme Calibration Labs"))).value(1),
              QStringLiteral("Approval lapsed on 1/31/24"));
    // The lapsed approval text is drawn in red.
    EXPECT_EQ(screen()
                  .model()
                  .index(rowOf(QStringLiteral("Acme Calibration Labs")), 1)
                  .data(Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(Qt::red));
    EXPECT_TRUE(screen().lbl_Approvals->isVisible());
    EXPECT_EQ(screen().lbl_Approvals->text(),
              QStringLiteral("Approvals lapsed or ending: Acme Calibration Labs (Approval lapsed "
                             "on 1/31/24); Orvik Service Center (Approval ends on 4/1/24)"));
}

// A review of 200 vendors goes on as many pages as it needs, each headed
// alike and numbered; every vendor is in it.
TEST_F(PerformanceScreen, AReviewOfManyVendorsPrintsEveryVendor) {
    {
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        // All 196 inserts are committed together.
        qv.beginTrans();
        // The 196 new vendors plus the four seeded make the 200 checked below. Numbers are padded
        // to three digits, as in Review Vendor 007, so no name contains another and each contains
        // check can match only its own vendor.
        for (int i = 1; i <= 196; ++i)
            qv.execute(QStringLiteral("Insert into qv.ODQ_Vendors (vTag, Name, Address, City, "
                                      "State, PostalCode) values (?, ?, '1 Main', 'Austin', "
                                      "'TX', '1')"),
                       {QStringLiteral("{R%1}").arg(i),
                        QStringLiteral("Review Vendor %1").arg(i, 3, 10, QLatin1Char('0'))});
        qv.commitTrans();
    }
    // The screen is built only now, after the inserts, so it reads all 200.
    ASSERT_EQ(screen().model().rowCount(), 200);
    const QString file = mDir.filePath(QStringLiteral("review.pdf"));
    script.answerFile(file);
    screen().cmd_Pdf->click();
    ASSERT_TRUE(errorLocations().isEmpty());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (int r = 0; r < screen().model().rowCount(); ++r)
        EXPECT_TRUE(text.contains(screen().model().vendorAt(r).name))
            << screen().model().vendorAt(r).name.toStdString();
    // No text says vendors were left off.
    EXPECT_FALSE(text.contains(QStringLiteral("more vendors")));
    // As many pages as laid out, each with the header, the last one saying so.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // More than two pages, so both a middle page and the last one are checked.
    ASSERT_GT(pages.size(), 2);
    const int count = int(pages.size());
    for (int p = 0; p < count; ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Vendor Performance")));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Still out")));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("percentile")));
        // Each page is numbered out of the total the text splits into, for example Page 2 of 5.
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(count)));
    }
}

TEST_F(PerformanceScreen, AFailedReadIsReportedAndLeavesTheScreenUsable) {
    // The screen is built and has read its figures before the table goes, so only the read below
    // fails.
    screen();
    db::Connection qv;
    qv.open(ownseed::login(hoststub::kSystemManagerUid));
    qv.execute(QStringLiteral("DROP TABLE ODQ_WorkOrders"));
    screen().dt_To->setDate(QDate(2024, 3, 1));
    // Changing To reads again, and the failure is reported once, from ReadFigures.
    EXPECT_EQ(errorLocations(), QStringList{QStringLiteral("frm_VendorPerformance.ReadFigures")});
    // The screen is not left reading and offers no export of figures it does not have.
    EXPECT_FALSE(screen().isReading());
    EXPECT_FALSE(screen().cmd_Export->isEnabled());
}

TEST_F(PerformanceScreen, EscapeLeavesTheScreenOpen) {
    screen().Grid->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape with the grid focused must not close the screen.
    EXPECT_TRUE(screen().isVisible());
}

} // namespace

// Each vendor's figures beside those of the period of the same length before
// it, with the change: Zenith was on time with both returns of the previous
// period (4 and 2 days), with one of two now (4 and 8 days).
TEST_F(PerformanceScreen, FiguresStandBesideThoseOfThePreviousPeriod) {
    {
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        const struct {
            const char* tag;
            QDate ship, expected, received;
        } before[] = {{"{ZB1}", {2023, 11, 1}, {2023, 11, 5}, {2023, 11, 5}},
                      {"{ZB2}", {2023, 12, 1}, {2023, 12, 5}, {2023, 12, 3}}};
        // {ZB1} took 4 days and came back on its promised day. {ZB2} took 2 days and came back two
        // days early. Both are on time, with a mean of 3.0. So 50% now against 100% gives -50
        // points, and 6.0 against 3.0 gives +3.0 days.
        for (const auto& o : before)
            qv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                      "WorkOrderStatus, ShipDate, ExpRtnDate, ReceiveDate) values "
                                      "(?, ?, ?, 'Closed', ?, ?, ?)"),
                       {QString::fromLatin1(o.tag), QString::fromLatin1(ownseed::kZenith),
                        ownseed::mtagOf(*this, QStringLiteral("L1-0003")), o.ship, o.expected,
                        o.received});
    }
    // 2024-01-01 to 2024-03-15 is 75 days; so is 2023-10-18 to 2023-12-31.
    EXPECT_EQ(VendorPerformance::previousPeriod(QDate(2024, 1, 1), QDate(2024, 3, 15)).from,
              QDate(2023, 10, 18));
    // From column 14 on: on time before, its change, mean days before, its change.
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("Zenith Metrology"))).mid(14),
              (QStringList{"2 of 2, 100%", "-50 points", "3.0", "+3.0 days"}));
    // Orvik's one return of the previous period (WO-0400, 30 days, late);
    // none now, so no change.
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("Orvik Service Center"))).mid(14),
              (QStringList{"0 of 1, 0%", "", "30.0", ""}));
    // The status names the earlier period alongside the current one.
    EXPECT_TRUE(screen().lbl_Status->text().contains(
        QStringLiteral(", compared with 10/18/23 to 12/31/23")))
        << screen().lbl_Status->text().toStdString();
}

// The selected vendor's figures by the work orders' calibration types, a
// type's orders still out late counting against it as in the table.
TEST_F(PerformanceScreen, TheSelectedVendorsFiguresGoByCalibrationType) {
    // Only {Z2}, the 8-day late order, gets a calibration type. {Z1} stays without one.
    exec(QStringLiteral(
        "UPDATE ODQ_WorkOrders SET CalType = 'Z-540 with data' WHERE wTag = '{Z2}'"));
    // Each row of the type table, its cells joined by |.
    auto typeRows = [&] {
        QStringList out;
        for (int r = 0; r < screen().tbl_ByCalType->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < screen().tbl_ByCalType->columnCount(); ++c)
                cells << screen().tbl_ByCalType->item(r, c)->text();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    screen().Grid->setFocus();
    screen().Grid->selectRow(rowOf(QStringLiteral("Zenith Metrology")));
    // "(none given)" holds {Z1}: 1 order, on time, 4.0 days. Z-540 with data holds {Z2}: 1 order,
    // late, 8.0 days.
    EXPECT_EQ(typeRows(),
              (QStringList{"(none given)|1|1 of 1, 100%|4.0", "Z-540 with data|1|0 of 1, 0%|8.0"}));
    // Acme: WO-0900 came back 8 days late, WO-1001 is still out past its promise.
    screen().Grid->selectRow(rowOf(QStringLiteral("Acme Calibration Labs")));
    // Acme's one type counts WO-1001, still out late, as a second order, so it shows 0 of 2.
    EXPECT_EQ(typeRows(), QStringList{"ISO STD 17025|1|0 of 2, 0%|22.0"});
}

// The printed review names its reviewer (the logged-in user, or the name
// typed over it) and the day on every page, and the period it is compared with.
TEST_F(PerformanceScreen, TheReviewNamesItsReviewerAndDateOnEveryPage) {
    // Set before screen() first builds the screen, so the reviewer field starts with this name.
    appState().gUserName = QStringLiteral("Pat O'Leary");
    EXPECT_EQ(screen().txt_Reviewer->text(), QStringLiteral("Pat O'Leary"));
    // The typed name replaces the logged-in user's, and the printed pages must carry the typed
    // one.
    typeReviewer(QStringLiteral("Dana Reviewer"));
    const QString file = mDir.filePath(QStringLiteral("review.pdf"));
    script.answerFile(file);
    screen().cmd_Pdf->click();
    ASSERT_TRUE(errorLocations().isEmpty());
    const QStringList pages = pdfPages(file);
    ASSERT_FALSE(pages.isEmpty());
    // Every page, not just the first, carries the reviewer, the date and the comparison period.
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Reviewed by: Dana Reviewer")))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Date: 3/15/24"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("compared with 10/18/23 to 12/31/23")))
            << page.toStdString();
    }
}
