/*
 * Tests the template report screen end to end: which .rpt files its list offers in each mode, how
 * a preview runs through the asset, date and parameter prompts, and what print and export produce.
 * Each test adds templates to the report directory and drives the screen through previewByEnter
 * with answers queued on script. It then checks the rows through column(), the prompts shown, the
 * buttons' states and the text of any PDFs written. Modal handlers are installed before the
 * preview that opens their dialog. Tests reset mScreen before changing appState flags, so the
 * screen used next is opened under the new flags.
 */
#include "TemplateScreenTest.h"
#include "platform/report/ReportLayout.h"

#include "reports/TemplateViewer.h"
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Sample template names; the ODQ_rt prefix is what puts the packing list among the shipping
// templates, as the pattern test below shows.
const QString kOpenWorkOrders = QStringLiteral("ODQ Open work orders.rpt");
const QString kPackingList = QStringLiteral("ODQ_rt Packing list.rpt");
const QString kCalibrationRecord = QStringLiteral("ODQ Calibration record.rpt");

// The shipping screen's formula for these items.
QString shippingFormula(const QStringList& mtags) {
    QStringList quoted;
    for (const QString& t : mtags)
        quoted << QLatin1Char('"') + t + QLatin1Char('"');
    return QStringLiteral("{ODQ_WorkOrders.mtag} in [") + quoted.join(QStringLiteral(", ")) +
           QStringLiteral("]  and {ODQ_WorkOrders.WorkOrderStatus} = \"open\"");
}

} // namespace

TEST_F(TemplateScreenTest, FilePatternsFollowTheModeAndIgnoreCase) {
    // Seven names, each trying one rule: ODQ with a space, mixed case in both name and extension,
    // the ODQ_rt prefix, no separator after ODQ, a non-ODQ name, and a wrong extension.
    for (const char* name : {"ODQ Open.rpt", "odq closed.RPT", "ODQ_rt Packing.rpt", "odq_rtx.rpt",
                             "Other.rpt", "ODQnospace.rpt", "ODQ notes.txt"})
        addTemplate(QString::fromLatin1(name), QStringLiteral("[query]\nselect 1\n"));
    // For each mode: the caption and the text of the ODQ choice, then the list on opening, the
    // list after ODQ-only is chosen again, and the list with All; the .txt file appears in none of
    // them.
    const struct {
        bool shipping;
        const char* caption;
        const char* choice;
        QStringList opening, odq, all;
    } cases[] = {
        {false,
         "Crystal Reports...",
         "ODQ Reports Only",
         {"odq closed.RPT", "ODQ Open.rpt"},
         {"odq closed.RPT", "ODQ Open.rpt"},
         {"odq closed.RPT", "ODQ Open.rpt", "ODQ_rt Packing.rpt", "odq_rtx.rpt", "ODQnospace.rpt",
          "Other.rpt"}},
        {true,
         "Shipping Reports",
         "ODQ Shipping Reports Only",
         {"ODQ_rt Packing.rpt", "odq_rtx.rpt"},
         {"ODQ_rt Packing.rpt"},
         {"odq closed.RPT", "ODQ Open.rpt", "ODQ_rt Packing.rpt", "odq_rtx.rpt", "ODQnospace.rpt",
          "Other.rpt"}},
    };
    for (const auto& c : cases) {
        mScreen.reset();
        appState().gFromShipping = c.shipping;
        EXPECT_EQ(screen().windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(screen().opt_ODQ->text(), QString::fromLatin1(c.choice));
        EXPECT_TRUE(screen().opt_ODQ->isChecked());
        // In shipping mode the opening list also holds odq_rtx.rpt, but choosing ODQ-only again
        // drops it, so the opening list and the re-chosen list are checked separately.
        EXPECT_EQ(files(), c.opening) << c.caption;
        EXPECT_EQ(screen().File1->currentRow(), 0);
        EXPECT_TRUE(screen().cmd_Preview->isEnabled());
        EXPECT_FALSE(screen().cmd_Print->isEnabled());
        EXPECT_FALSE(screen().cmd_Export->isEnabled());
        EXPECT_FALSE(screen().cmd_PrinterSetup->isEnabled());
        choose(screen().opt_All);
        EXPECT_EQ(files(), c.all) << c.caption;
        choose(screen().opt_ODQ);
        EXPECT_EQ(files(), c.odq) << c.caption;
        // Closing the screen clears gFromShipping, so each case sets it again after resetting the
        // screen.
        screen().close();
        EXPECT_FALSE(appState().gFromShipping);
    }
}

TEST_F(TemplateScreenTest, TemplateWithoutParametersPreviewsWithoutPrompt) {
    addSample(kOpenWorkOrders);
    previewByEnter(kOpenWorkOrders);
    EXPECT_TRUE(script.dialogs().isEmpty());
    EXPECT_TRUE(script.prompts().isEmpty())
        << script.promptTexts().join(QLatin1Char('|')).toStdString();
    // LAB1 sees the open work orders of its own items and the shared standards,
    // by vendor.
    EXPECT_EQ(column(QStringLiteral("WorkOrderNumber")),
              (QStringList{"WO-1001", "WO-BLANK", "WO-0500", "WO-0998"}));
    EXPECT_TRUE(screen().CRViewer->isVisible());
    // All four rows fit on one page.
    EXPECT_EQ(screen().CRViewer->pageCount(), 1);
    for (QWidget* w : QList<QWidget*>{screen().cmd_Preview, screen().cmd_Print, screen().cmd_Export,
                                      screen().cmd_PrinterSetup})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Once the run has ended, neither the screen nor the application reports being busy.
    EXPECT_FALSE(screen().isRunning());
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(TemplateScreenTest, CancelledAssetPromptEndsTheRunWithoutReport) {
    addSample(kOpenWorkOrders);
    addSample(kCalibrationRecord);
    previewByEnter(kOpenWorkOrders);
    ASSERT_NE(screen().currentReport(), nullptr);
    // The asset is not found first: the prompt stays open with its red message.
    bool messageShown = false;
    script.onModal<frm_AssetPrompt>([&](frm_AssetPrompt& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select item..."));
        // A run in progress starts no other.
        EXPECT_TRUE(screen().isRunning());
        // Called while the asset prompt is up: it must not start a second run, which the single
        // recorded asset prompt checked below confirms.
        screen().RunReport(0);
        EXPECT_FALSE(d.lbl_Message->isVisible());
        typeAsset(d, QStringLiteral("NO-SUCH-ASSET"));
        // Read right after the unknown asset is typed: the dialog stays open and shows its
        // message.
        messageShown = d.isVisible() && d.lbl_Message->isVisible();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        EXPECT_FALSE(d.lbl_Message->isVisible()); // any key hides it
        // Escape cancels the prompt and ends the run, so no date dialog follows and the earlier
        // report is dropped.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    previewByEnter(kCalibrationRecord);
    EXPECT_TRUE(messageShown);
    EXPECT_EQ(script.dialogsOf(QStringLiteral("frm_AssetPrompt")).size(), 1);
    // The cancel leaves gAssetNumber empty.
    EXPECT_EQ(appState().gAssetNumber, QString());
    EXPECT_EQ(screen().currentReport(), nullptr);
    EXPECT_TRUE(script.dialogsOf(QStringLiteral("frm_SelectDates")).isEmpty());
    for (QWidget* w : QList<QWidget*>{screen().cmd_Preview, screen().cmd_Print, screen().cmd_Export,
                                      screen().cmd_PrinterSetup})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Only the file list stays enabled, so another template can still be chosen.
    EXPECT_TRUE(screen().File1->isEnabled());
    EXPECT_FALSE(screen().isRunning());
}

TEST_F(TemplateScreenTest, AssetWithoutCalibrationIsTold) {
    addSample(kCalibrationRecord);
    // Picks the first L1- asset with no calibration row, so the test depends on no fixed asset;
    // the leading space typed before it does not appear in the message, so the entry is trimmed.
    const QVariant asset = scalar(QStringLiteral(
        "select I4201 from inventory where I4201 like 'L1-%' and mtag not in (select mtag from "
        "calibration) order by I4201"));
    ASSERT_TRUE(asset.isValid());
    script.onModal<frm_AssetPrompt>(
        [&](frm_AssetPrompt& d) { typeAsset(d, QStringLiteral(" ") + asset.toString()); });
    previewByEnter(kCalibrationRecord);
    EXPECT_EQ(
        script.promptTexts(),
        QStringList{QStringLiteral("Asset %1 has never been calibrated.").arg(asset.toString())});
    EXPECT_EQ(screen().currentReport(), nullptr);
}

TEST_F(TemplateScreenTest, DatePromptListsCalibrationsAndItsCancelEndsTheRun) {
    addSample(kCalibrationRecord);
    const QString mtag = ownseed::mtagOf(*this, QStringLiteral("L1-0001"));
    // The calibrations of L1-0001 in the order the date list must use: by C2339, then C2301, then
    // C2333, each descending.
    const QList<QVariantList> cals = rows(
        QStringLiteral("select C2301, C2333, ctag from calibration where mtag = ? order by C2339 "
                       "desc, C2301 desc, C2333 desc"),
        {mtag});
    ASSERT_GE(cals.size(), 2);
    QStringList expected;
    // Each list line is the C2301 date in m/d/yyyy form for the user's locale, two tabs, then the
    // C2333 value.
    for (const QVariantList& c : cals)
        expected << Locale::formatDate(c.at(0).toDate(), QStringLiteral("m/d/yyyy"),
                                       Locale::userLocale()) +
                        QStringLiteral("\t\t") + c.at(1).toString();
    QStringList shown;
    // Answers the asset prompt in both previews below, so the second preview needs a new handler
    // only for the date dialog.
    script.onEveryModal<frm_AssetPrompt>(
        [&](frm_AssetPrompt& d) { typeAsset(d, QStringLiteral("l1-0001")); });
    script.onModal<frm_SelectDates>([&](frm_SelectDates& d) {
        for (int i = 0; i < d.List1->count(); ++i)
            shown << d.List1->item(i)->text();
        EXPECT_EQ(d.List1->currentRow(), 0);
        d.CancelButton->click();
    });
    previewByEnter(kCalibrationRecord);
    EXPECT_EQ(shown, expected);
    // A cancel leaves gDialogReturn empty; choosing the second line later sets it to "1", the
    // zero-based row.
    EXPECT_EQ(appState().gDialogReturn, QString());
    EXPECT_EQ(screen().currentReport(), nullptr);

    // The second calibration, chosen by Enter in the list.
    script.onModal<frm_SelectDates>([&](frm_SelectDates& d) {
        QApplication::setActiveWindow(&d);
        d.List1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    previewByEnter(kCalibrationRecord);
    EXPECT_EQ(appState().gDialogReturn, QStringLiteral("1"));
    // The report then holds only the ctag of that second calibration.
    EXPECT_EQ(column(QStringLiteral("ctag")), QStringList{cals.at(1).at(2).toString()});
    EXPECT_TRUE(screen().cmd_Print->isEnabled());
}

TEST_F(TemplateScreenTest, ShippingFormulaLimitsRowsToShippedOpenItems) {
    addSample(kPackingList);
    // L1-0001 open, L1-0003 closed; L1-0002 open but not in this shipment.
    const QString formula = shippingFormula({ownseed::mtagOf(*this, QStringLiteral("L1-0001")),
                                             ownseed::mtagOf(*this, QStringLiteral("L1-0003"))});
    appState().gFromShipping = true;
    // The formula applies only with gFromShipping set: it keeps L1-0001, drops L1-0003 because its
    // order is closed, and never reaches L1-0002 because it is not listed.
    appState().gReportSelection = formula;
    previewByEnter(kPackingList);
    EXPECT_EQ(column(QStringLiteral("I4201")), QStringList{"L1-0001"});
    EXPECT_EQ(screen().CRViewer->pageCount(), 1);
    // "All Reports" applies no formula.
    choose(screen().opt_All);
    previewByEnter(kPackingList);
    EXPECT_EQ(column(QStringLiteral("I4201")), (QStringList{"L1-0001", "", "STD-0001", "L1-0002"}));
}

// A template only reads, whoever previews it: a query that would write is
// refused before it runs, naming the file and the query's line.
TEST_F(TemplateScreenTest, ATemplateThatWouldWriteIsRefusedAndNothingChanges) {
    // Counts rows that one of the refused queries would have changed; it must still be 0 at the
    // end.
    const QString changed = QStringLiteral("select count(*) from inventory where I4202 = 'x'");
    const struct {
        const char* file;
        const char* query;
        const char* why;
    } cases[] = {
        {"ODQ Update.rpt", "update qv.inventory set I4202 = 'x'",
         "a report's query must be one select statement; this one starts with \"update\""},
        {"ODQ Two.rpt", "select 1;\nupdate qv.inventory set I4202 = 'x';",
         "a report's query must be one select statement; this one holds several statements"},
        {"ODQ Delete.rpt", "-- tidy up\ndelete from qv.inventory",
         "a report's query must be one select statement; this one starts with \"delete\""},
    };
    for (const auto& c : cases)
        addTemplate(QString::fromLatin1(c.file), QStringLiteral("# a report\n[query]\n") +
                                                     QString::fromLatin1(c.query) +
                                                     QLatin1Char('\n'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The prompt count is taken before each preview, so each template must add exactly one
        // message.
        const qsizetype told = script.prompts().size();
        previewByEnter(QString::fromLatin1(c.file));
        ASSERT_EQ(script.prompts().size(), told + 1);
        EXPECT_EQ(script.prompts().at(told).text,
                  QStringLiteral("The report cannot be shown.\n\n%1, line 3: %2")
                      .arg(QString::fromLatin1(c.file), QString::fromLatin1(c.why)));
    }
    EXPECT_EQ(scalar(changed).toInt(), 0);
}

TEST_F(TemplateScreenTest, MalformedTemplateOrFormulaIsToldAndTheScreenStaysUsable) {
    addSample(kOpenWorkOrders);
    addSample(kPackingList);
    addTemplate(QStringLiteral("ODQ Broken.rpt"),
                QStringLiteral("[query]\nselect 1\n[detail]\ntext: {name\n"));
    addTemplate(QStringLiteral("ODQ Failing.rpt"),
                QStringLiteral("# a query the database refuses\n[query]\nselect x from nowhere\n"));
    previewByEnter(kOpenWorkOrders);
    previewByEnter(QStringLiteral("ODQ Broken.rpt"));
    previewByEnter(QStringLiteral("ODQ Failing.rpt"));
    // Only two messages appear, because the working template adds none.
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(script.prompts().at(0).text,
              QStringLiteral("The report cannot be shown.\n\nODQ Broken.rpt, line 4: a { is not "
                             "closed"));
    EXPECT_TRUE(script.prompts().at(1).text.startsWith(
        QStringLiteral("The report cannot be shown.\n\nODQ Failing.rpt, line 3: the query "
                       "failed: ")));
    // Messages carry the screen's caption as their title.
    EXPECT_EQ(script.prompts().at(0).title, QStringLiteral("Crystal Reports..."));
    // The report shown before stays, with its buttons.
    EXPECT_EQ(screen().currentPath(), QDir(reportDir()).filePath(kOpenWorkOrders));
    EXPECT_TRUE(screen().cmd_Preview->isEnabled());
    EXPECT_TRUE(screen().cmd_Export->isEnabled());

    // A fresh screen for the shipping case; a malformed formula leaves no current report but keeps
    // Preview usable.
    mScreen.reset();
    appState().gFromShipping = true;
    // The formula is cut off after "B": the text up to and including the two spaces is 36
    // characters, so "and" begins at position 37, counted from 1, where a ] was expected.
    appState().gReportSelection = QStringLiteral("{ODQ_WorkOrders.mtag} in [\"A\", \"B\"  and");
    previewByEnter(kPackingList);
    ASSERT_EQ(script.prompts().size(), 3);
    EXPECT_EQ(script.prompts().at(2).text,
              QStringLiteral("The report cannot be shown.\n\nThe record selection formula cannot "
                             "be used (position 37): expected ], found \"and\""));
    EXPECT_EQ(screen().currentReport(), nullptr);
    EXPECT_TRUE(screen().cmd_Preview->isEnabled());
}

TEST_F(TemplateScreenTest, PrintAndExportActOnTheLastPreviewedReport) {
    addSample(kOpenWorkOrders);
    addSample(kCalibrationRecord);
    previewByEnter(kOpenWorkOrders);
    // Selecting another file in the list must not change which report Export and Print act on.
    screen().File1->setCurrentRow(0);
    ASSERT_NE(screen().File1->currentItem()->text(), kOpenWorkOrders);
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("rows.csv"));
    script.answerFile(csv);
    QTest::mouseClick(screen().cmd_Export, Qt::LeftButton);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rowsText = QString::fromUtf8(file.readAll());
    // The CSV puts every field, including the header, in double quotes and writes dates as
    // m/d/yyyy.
    EXPECT_TRUE(rowsText.contains(QStringLiteral("\"VendorName\",\"WorkOrderNumber\"")));
    EXPECT_TRUE(rowsText.contains(
        QStringLiteral("\"Acme Calibration Labs\",\"WO-1001\",\"PO-1001\",\"3/1/2024\"")));

    const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
    screen().printer().setOutputFormat(QPrinter::PdfFormat);
    screen().printer().setOutputFileName(pdf);
    // Declining the print dialog writes nothing; the second click accepts it and produces the PDF.
    script.answerPrint(false);
    QTest::mouseClick(screen().cmd_Print, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(pdf)); // a cancelled set-up prints nothing
    script.answerPrint(true);
    QTest::mouseClick(screen().cmd_Print, Qt::LeftButton);
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Open work orders"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("WO-0998")));
    EXPECT_TRUE(printed.contains(QStringLiteral("4 open work order(s) in all")));
    EXPECT_TRUE(printed.contains(QStringLiteral("$390.00")));
    // After printing, focus is back on the file list.
    EXPECT_TRUE(screen().File1->hasFocus());
}

TEST_F(TemplateScreenTest, PdfExportsOfPackingListAndCalibrationRecordHoldTheirValues) {
    addSample(kPackingList);
    addSample(kCalibrationRecord);
    {
        // A separate connection, logged in as the system manager, sets the company details and one
        // work order's accessories; the block ends the connection's scope before the preview reads
        // the data.
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        qv.execute(QStringLiteral("update qv.ODQ_Options set UserCompany = 'Demo Lab Metrology', "
                                  "UserCity = 'Springfield'"));
        qv.execute(QStringLiteral("update qv.ODQ_WorkOrders set PowerCord = 'Yes', Other_1 = "
                                  "'Carrying case' where WorkOrderNumber = 'WO-1001'"));
    }
    appState().gFromShipping = true;
    appState().gReportSelection =
        shippingFormula({ownseed::mtagOf(*this, QStringLiteral("L1-0001"))});
    previewByEnter(kPackingList);
    QTemporaryDir out;
    const QString packing = out.filePath(QStringLiteral("packing"));
    script.answerFile(packing);
    QTest::mouseClick(screen().cmd_Export, Qt::LeftButton);
    // Given a target without an extension, the export writes packing.pdf, so the text is read from
    // there.
    const QString text = pdfText(packing + QStringLiteral(".pdf"));
    for (const char* expected :
         {"PACKING LIST", "Acme Calibration Labs", "Austin", "Demo Lab Metrology", "Springfield",
          "Power cord.", "Carrying", "WO-1001", "PO-1001", "R-1", "3/1/2024", "3/14/2024",
          "L1-0001", "Just Calibrate.", "As-Found data.", "1 item(s) in this shipment.", "Fragile",
          "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();

    script.onModal<frm_AssetPrompt>(
        [&](frm_AssetPrompt& d) { typeAsset(d, QStringLiteral("L1-0001")); });
    // OK accepts the row that is current when the dialog opens.
    script.onModal<frm_SelectDates>([&](frm_SelectDates& d) { d.OKButton->click(); });
    // All is chosen because the calibration record does not match the shipping pattern and would
    // not be listed in ODQ-only mode.
    choose(screen().opt_All);
    previewByEnter(kCalibrationRecord);
    const QString record = out.filePath(QStringLiteral("record.pdf"));
    script.answerFile(record);
    QTest::mouseClick(screen().cmd_Export, Qt::LeftButton);
    const QString recordText = pdfText(record);
    // Looks up the shown calibration by its ctag to compare its date and C2308 value with the PDF
    // text.
    const QVariantList cal =
        rows(QStringLiteral("select C2301, C2308 from calibration where ctag = ?"),
             {column(QStringLiteral("ctag")).value(0)})
            .value(0);
    ASSERT_EQ(cal.size(), 2);
    for (const QString& expected :
         {QStringLiteral("Calibration record"), QStringLiteral("L1-0001"),
          Locale::formatDate(cal.at(0).toDate(), QStringLiteral("m/d/yyyy"), Locale::userLocale()),
          cal.at(1).toString()})
        EXPECT_TRUE(recordText.contains(expected)) << expected.toStdString() << "\n"
                                                   << recordText.toStdString();
}

// From the Reports menu the packing list covers every shipment still out: one
// list, on its own page, per vendor, ship date and work-order number, never
// two shipments under one heading.
TEST_F(TemplateScreenTest, PackingListFromTheMenuIsOnePagePerShipment) {
    addSample(kPackingList);
    // All is chosen and no selection formula is set, so every shipment still out is listed.
    choose(screen().opt_All);
    previewByEnter(kPackingList);
    ASSERT_NE(screen().currentReport(), nullptr);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("all.pdf"));
    // Acme: WO-1001 shipped 3/1 and WO-BLANK 3/12; O'Brien: WO-0500; Orvik: WO-0998.
    EXPECT_EQ(report::savePdf(*screen().currentReport(), pdf), 4);
    // Pages are split on the form feeds in the extracted text.
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 4);
    // Acme's two work orders fall on separate pages because their ship dates differ; each page is
    // checked for its work order and one other value.
    const char* const expected[][2] = {{"WO-1001", "R-1"},
                                       {"WO-BLANK", "Acme Calibration Labs"},
                                       {"WO-0500", "O'Brien Instruments"},
                                       {"WO-0998", "Orvik Service Center"}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(pages.at(p).contains(QLatin1String(expected[p][0])));
        EXPECT_TRUE(pages.at(p).contains(QLatin1String(expected[p][1])));
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("1 item(s) in this shipment.")));
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("Page %1 of 4").arg(p + 1)));
    }
}
