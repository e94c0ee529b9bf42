/*
 * Drives the shipping screen through one shipment of three items to a single vendor, then checks
 * the packing list that the screen's Reports button opens. The reports window is replaced through
 * reportsOpener. The lambda builds the reports form, opens the packing list by pressing Return on
 * its entry, and saves the shown report as a PDF, recording the page count and the option caption.
 * The PDF is then read back twice: as text with pdftotext, to count each expected string, and as a
 * 300 dpi image that zbarimg scans for Code 128 barcodes. The sample report and logo must be in
 * reportDir() before the screen is used.
 */
#include "ShipScreenTest.h"
#include "platform/report/ReportLayout.h"
#include "reports/frm_Reports_Crystal.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Used both to copy the sample and to find the list entry, so the file name and the entry text
// must match exactly.
const QString kPackingList = QStringLiteral("ODQ_rt Packing list.rpt");

// Waits at most 60 seconds and returns only standard output, decoded as UTF-8. On timeout it
// returns a marker text, so the checks that follow fail with that text in their message instead of
// the test hanging.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("(%1 did not finish)").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Three items shipped to one vendor, each with its own RMA: the packing list
// printed from the shipping screen is one page that lists exactly those
// three, each with its RMA and a barcode that scans back to its asset number.
TEST_F(ShipScreenTest, PackingListOfTheShipmentJustMadeScansBackToItsAssets) {
    const QDir samples(QStringLiteral(SENDAWAY_SAMPLES_DIR));
    // QFile::copy does not overwrite, so a file already at the target makes this assertion fail
    // and stops the test.
    for (const QString& name : {kPackingList, QStringLiteral("logo.png")})
        ASSERT_TRUE(QFile::copy(samples.filePath(name), QDir(reportDir()).filePath(name)));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("packing.pdf"));
    int pages = 0;
    QString caption;
    // Runs when cmd_Reports is clicked below. If the entry is not found exactly once, it returns
    // early with pages left at 0, so the later page assertion fails too.
    reportsOpener = [&](const QString& c) {
        frm_Reports_Crystal reports;
        reports.setWindowTitle(c);
        caption = reports.opt_ODQ->text();
        const auto found = reports.File1->findItems(kPackingList, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (found.size() != 1)
            return true;
        reports.File1->setCurrentItem(found.first());
        reports.show();
        // Return goes to whichever widget has focus, so the form must be the active window and
        // File1 must hold focus first.
        QApplication::setActiveWindow(&reports);
        reports.File1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // pages stays 0 when no report is shown.
        if (const report::ReportRun* shown = reports.currentReport())
            pages = report::savePdf(*shown, pdf);
        return true;
    };
    frm_Ship_Stuff& s = screen();
    chooseVendor(QStringLiteral("Zenith Metrology"));
    enter(QStringLiteral("L1-0003, L1-0004, L1-0010"));
    typeKeys(s.tb_WorkOrder, QStringLiteral("WO-7000"));
    typeKeys(s.tb_POnumber, QStringLiteral("PO-7000"));
    ASSERT_EQ(appState().gShipList.size(), 3);
    const QStringList rmas{"RMA-31", "RMA-32", "RMA-33"};
    for (int i = 0; i < 3; ++i) {
        // RMA and cost are written straight into the three model rows before saving, so each row
        // carries its own RMA.
        appState().gShipList[i][ShipListModel::Rma] = rmas.at(i);
        appState().gShipList[i][ShipListModel::Cost] = QStringLiteral("10");
    }
    // The Ok answer is queued before the calls that may prompt, so it is ready when a prompt
    // appears.
    script.answer(ui::Answer::Ok);
    s.Timer1_Timer();
    ASSERT_TRUE(s.cmd_SaveRecord->isEnabled());
    s.cmd_SaveRecord->click();
    ASSERT_TRUE(s.cmd_Reports->isEnabled());
    s.cmd_Reports->click();
    EXPECT_EQ(caption, QStringLiteral("ODQ Shipping Reports Only"));
    // On failure, prints every prompt text the script saw, one per line.
    ASSERT_EQ(pages, 1) << script.promptTexts().join(QLatin1Char('\n')).toStdString();

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    const QStringList items{"L1-0003", "L1-0004", "L1-0010"};
    // Each string must occur exactly once, so a row printed twice fails just as a missing one
    // does.
    for (const QString& expected :
         items + rmas +
             QStringList{"WO-7000", "PO-7000", "Zenith Metrology", "3 item(s) in this shipment.",
                         "Signature:", "Page 1 of 1"})
        EXPECT_EQ(text.count(expected), 1) << expected.toStdString() << "\n" << text.toStdString();
    // Nothing else that is out at a vendor.
    for (const char* other : {"L1-0001", "L1-0002", "WO-1001"})
        EXPECT_FALSE(text.contains(QLatin1String(other))) << other;

    // The barcodes, read from the page as a scanner sees it printed.
    const QString image = out.filePath(QStringLiteral("page"));
    // -singlefile writes image plus ".png" with no page suffix, which is the name checked next.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, image});
    ASSERT_TRUE(QFile::exists(image + QStringLiteral(".png")));
    // -Sdisable turns every symbology off before code128 is enabled, so only Code 128 is decoded.
    // --raw prints just the data, one barcode per line.
    QStringList scanned =
        run(QStringLiteral("zbarimg"),
            {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
             QStringLiteral("-Scode128.enable"), image + QStringLiteral(".png")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Scan order follows the page layout. The items are already sorted, so equality means each
    // asset was read exactly once.
    scanned.sort();
    EXPECT_EQ(scanned, items);
}
