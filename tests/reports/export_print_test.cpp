/*
 * Checks the canned-report screen's export to a file and its printing. Export tests answer the
 * save dialog through the script with a path in a temporary folder, click cmd_ExportToFile and
 * read the bytes back; readCsv parses them as a spreadsheet would so rows compare field by field
 * with the grid. Print tests take the GridPrinter::Page the screen builds and paint it onto
 * TextRecorder, whose engine keeps only the text drawn on each page, so page count, headers,
 * wrapping and scaling are checked without a printer. Two tests print through the screen's own
 * printer into a PDF file.
 */
#include "ReportScreenTest.h"
#include "reports/CsvExport.h"
#include "reports/GridPrinter.h"

#include <QFile>
#include <QPaintEngine>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Splits a comma-separated file the way a spreadsheet reads it: quoted values,
// "" for a quote, line breaks inside quotes kept.
QList<QStringList> readCsv(const QString& text) {
    QList<QStringList> lines;
    QStringList line;
    QString value;
    bool quoted = false;
    // One pass with one flag: inside quotes only a quote is special, so commas and CR LF there
    // stay part of the value.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes appends one quote and skips the second, so "" in the
            // file reads back as a single quote.
            if (c == QLatin1Char('"') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('"')) {
                value += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                value += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            line << value;
            value.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            line << value;
            lines << line;
            line.clear();
            value.clear();
            ++i;
        } else {
            value += c;
        }
    }
    // A last line without a closing CR LF is not returned; the files read here end every row with
    // CR LF.
    return lines;
}

class Export : public ReportScreenTest {
protected:
    // The folder belongs to the fixture and is removed with it.
    QString path(const char* name) const { return mDir.filePath(QString::fromLatin1(name)); }

    // Queues the file name as the save dialog's answer, clicks export and returns what was
    // written, or empty bytes when no file exists there.
    QByteArray exportTo(const QString& file) {
        script.answerFile(file);
        screen().cmd_ExportToFile->click();
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir mDir;
};

TEST_F(Export, TheFileHoldsCaptionsThenEveryValueQuotedInUtf8) {
    // A vendor name with quotes and a non-ASCII letter and a note with a comma and CR LF, written
    // through the manager's connection.
    asManager(
        QStringLiteral("UPDATE qv.ODQ_Vendors SET Name = ? WHERE Name = 'Acme Calibration Labs'"),
        {QStringLiteral("Acme \"Präzision\" Labs")});
    asManager(
        QStringLiteral("UPDATE qv.ODQ_WorkOrders SET Notes = ? WHERE WorkOrderNumber = 'WO-1001'"),
        {QStringLiteral("Line one, checked\r\nLine two")});
    run(0, 7);
    const QByteArray bytes = exportTo(path("notes.csv"));
    // A byte-order mark, then captions and values each quoted, inner quotes doubled, the note's
    // comma and line break kept inside its quotes, every row ending CR LF, all in UTF-8.
    const QString expected =
        QChar(0xFEFF) +
        QStringLiteral("\"Vendor \",\"Notes\",\"Workorder\",\"PO Number\",\"Asset Number\","
                       "\"Manufacturer\",\"Model\",\"Description\",\"Serial Number\"\r\n"
                       "\"Acme \"\"Präzision\"\" Labs\",\"Line one, checked\r\nLine two\","
                       "\"WO-1001\",\"PO-1001\",\"L1-0001\",\"Fluke\",\"87V\",\"Digital "
                       "Multimeter\",\"SN252850\"\r\n");
    EXPECT_EQ(bytes, expected.toUtf8());
    EXPECT_TRUE(errorLocations().isEmpty());
    // The screen is not left busy after the export.
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(Export, TheFileHoldsTheRowsTheGridShowsUnderItsSortAndFilter) {
    run(0, 1);
    // Sorts by Workorder and filters Vendor on "o"; the file must follow this view of the grid,
    // not the report's raw rows.
    screen().Grid_HeadClick(screen().model().columnOf(QStringLiteral("Workorder")));
    screen().cmd_Filter->click();
    ASSERT_NO_FATAL_FAILURE(setFilterText("Vendor", QStringLiteral("o")));
    const QByteArray bytes = exportTo(path("out.csv"));
    // The UTF-8 byte-order mark, cut off before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> lines = readCsv(QString::fromUtf8(bytes.mid(3)));
    // The caption line plus the two rows the filter keeps.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], captions());
    // Values are the grid's display texts as formatted for the US locale, not the database's raw
    // values.
    EXPECT_EQ(lines[1],
              QStringList({"3/10/2024", "3/15/2024", "", "$250.00", "Orvik Service Center",
                           "WO-0998", "999", "L1-0002", "Snap-on", "QD2R200", "Torque Wrench"}));
    EXPECT_EQ(lines[2].value(5), QStringLiteral("WO-0500"));
    EXPECT_EQ(lines[2].value(3), QString()); // no quoted cost: an empty value
}

TEST_F(Export, TheSaveDialogOffersCsvAndWorkbookFilesAndCancellingWritesNothing) {
    run(2, 1);
    // An empty answer leaves the dialog as Cancel does.
    script.answerFile(QString());
    screen().cmd_ExportToFile->click();
    ASSERT_EQ(script.fileRequests().size(), 1);
    const ui::FileRequest& request = script.fileRequests().first();
    EXPECT_EQ(request.kind, ui::FileRequest::Kind::Save);
    EXPECT_EQ(request.filter, QStringLiteral("Delimited text files(*.csv);;Excel "
                                             "workbooks(*.xlsx);;All Files (*)"));
    // Cancelling creates no file in the folder.
    EXPECT_TRUE(QDir(mDir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(Export, ANameTypedWithoutExtensionGetsCsv) {
    run(2, 1);
    exportTo(path("itemsout"));
    // A name without extension gets .csv appended, and no file under the bare name is made; a name
    // with an extension is kept as typed.
    EXPECT_TRUE(QFile::exists(path("itemsout.csv")));
    EXPECT_FALSE(QFile::exists(path("itemsout")));
    exportTo(path("items.txt"));
    EXPECT_TRUE(QFile::exists(path("items.txt")));
}

TEST_F(Export, AFileThatCannotBeWrittenIsReported) {
    run(2, 1);
    // The folder does not exist, so opening the file fails.
    exportTo(path("no-such-folder/out.csv"));
    // The failure shows frm_ErrMessage naming the export handler.
    EXPECT_EQ(errorLocations(),
              QStringList({"Sendaway.frm_Reports_Canned.cmd_ExportToFile_Click"}));
    EXPECT_FALSE(ui::isBusy());
    EXPECT_TRUE(screen().rows().isOpen()); // the report stays
}

TEST_F(Export, QuotingDoublesQuotesAndKeepsEverythingElse) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a,b", "\"a,b\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"\"", "\"\"\"\""},
    };
    // Every value, the empty one included, is wrapped in quotes and inner quotes are doubled; a
    // single quote becomes four quote characters.
    for (const auto& c : cases)
        EXPECT_EQ(CsvExport::quoted(QString::fromUtf8(c.value)), QString::fromUtf8(c.written));
}

// A paint device that keeps the texts painted on each page.
class TextRecorder : public QPaintDevice {
public:
    // Starts with one empty page, since painting begins without a newPage call; the engine's
    // pages.last() then has a page to append to.
    TextRecorder(int width, int height) : mWidth(width), mHeight(height), mEngine(this) {
        pages << QStringList();
    }
    QPaintEngine* paintEngine() const override { return &mEngine; }
    // Passed to GridPrinter as the page-break callback; it always reports success.
    bool newPage() {
        pages << QStringList();
        return true;
    }
    QList<QStringList> pages;

protected:
    // 72 units per inch, so one unit is a point; millimetres are units times 254 / 720 with
    // integer division, e.g. a width of 720 gives 254.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return mWidth;
        case PdmHeight:
            return mHeight;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmWidthMM:
            return mWidth * 254 / 720;
        case PdmHeightMM:
            return mHeight * 254 / 720;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            // Metrics not listed read as 0.
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* device) : QPaintEngine(AllFeatures), mDevice(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Pixmaps, paths and polygons are dropped; only text is kept.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // Appends each drawn text to the current page in paint order.
        void drawTextItem(const QPointF&, const QTextItem& text) override {
            mDevice->pages.last() << text.text();
        }
        Type type() const override { return User; }

    private:
        TextRecorder* mDevice;
    };

    int mWidth, mHeight;
    // Mutable so the const paintEngine() can hand out a non-const pointer.
    mutable Engine mEngine;
};

class Print : public ReportScreenTest {
protected:
    QTemporaryDir mDir;
};

TEST_F(Print, ThePageCarriesTheTitleInProperCaseTheFilterAndThePrintDate) {
    run(0, 1);
    GridPrinter::Page page = screen().printPage();
    // Row count, a dash and the title with each word capitalised.
    EXPECT_EQ(page.header, QStringLiteral("3 - Items Out By Ship Date"));
    EXPECT_EQ(page.caption, QString());
    EXPECT_EQ(page.footer, QStringLiteral("Printed: 3/15/24"));
    ASSERT_EQ(page.columnWidths.size(), screen().model().columnCount());
    // Column widths are taken from the grid as it stands.
    EXPECT_EQ(page.columnWidths.first(), screen().Grid->columnWidth(0));

    screen().cmd_Filter->click();
    ASSERT_NO_FATAL_FAILURE(setFilterText("Vendor", QStringLiteral("o")));
    page = screen().printPage();
    // The typed "o" appears in the caption as a LIKE pattern with a trailing asterisk.
    EXPECT_EQ(page.caption, QStringLiteral(" Filter: [Vendor] LIKE 'o*'"));

    run(2, 4);
    // Header count and title follow the report last run.
    EXPECT_EQ(screen().printPage().header, QStringLiteral("2 - Active, Approved Vendors"));
}

TEST_F(Print, EveryPageHasTheHeaderTheCaptionTheColumnCaptionsAndTheFooter) {
    run(2, 1);
    screen().cmd_Filter->click();
    ASSERT_NO_FATAL_FAILURE(setFilterText("State", QStringLiteral("  ")));
    GridPrinter::Page page = screen().printPage();
    // Replaces the caption with a known text that each page is then checked for.
    page.caption = QStringLiteral(" Filter: [State] LIKE 'x*'");
    // A page too short for all four rows.
    TextRecorder device(5000, 110);
    // The count is predicted on the same device that is painted below, so both see the same page
    // height.
    const int pages = GridPrinter::pageCount(device, screen().model(), page);
    ASSERT_GT(pages, 1);
    GridPrinter::paint(
        device, [&] { return device.newPage(); }, screen().model(), page);
    ASSERT_EQ(device.pages.size(), pages);
    QStringList names;
    for (const QStringList& texts : device.pages) {
        // The header is the first text drawn on every page.
        EXPECT_EQ(texts.value(0), QStringLiteral("4 - Vendor List"));
        EXPECT_TRUE(texts.contains(QStringLiteral(" Filter: [State] LIKE 'x*'")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Printed: 3/15/24")));
        EXPECT_TRUE(texts.contains(QStringLiteral("ContactName")));
        // Collects the vendor names across pages: each must appear once, in order, none lost or
        // repeated at a page break.
        for (const QString& t : texts)
            if (t.endsWith(QLatin1String("Labs")) || t.endsWith(QLatin1String("Instruments")) ||
                t.endsWith(QLatin1String("Center")) || t.endsWith(QLatin1String("Metrology")))
                names << t;
    }
    EXPECT_EQ(names, QStringList({"Acme Calibration Labs", "O'Brien Instruments",
                                  "Orvik Service Center", "Zenith Metrology"}));
}

TEST_F(Print, AGridWiderThanThePageIsScaledToIt) {
    run(1, 1);
    const GridPrinter::Page page = screen().printPage();
    // Same page, one device a hundred times wider than the other.
    TextRecorder narrow(300, 2000), wide(30000, 2000);
    GridPrinter::paint(
        narrow, [&] { return narrow.newPage(); }, screen().model(), page);
    GridPrinter::paint(
        wide, [&] { return wide.newPage(); }, screen().model(), page);
    // Scaled down to a tenth of the page, the same texts are printed: every
    // column, nothing cut short.
    EXPECT_EQ(narrow.pages, wide.pages);
    EXPECT_TRUE(narrow.pages.first().contains(QStringLiteral("Serial Number")));
}

// A 600-character note of numbered words, each word once.
QString longNote() {
    // Words note001, note002 and so on are added until the joined text reaches 600 characters: 75
    // words make 599, a 76th makes 607, and left(600) keeps 599 plus a trailing blank.
    QStringList words;
    for (int i = 1; words.join(QLatin1Char(' ')).size() < 600; ++i)
        words << QStringLiteral("note%1").arg(i, 3, 10, QLatin1Char('0'));
    return words.join(QLatin1Char(' ')).left(600);
}

TEST_F(Print, ALongNoteWrapsInItsColumnAndIsPrintedWhole) {
    const QString note = longNote();
    asManager(
        QStringLiteral("UPDATE qv.ODQ_WorkOrders SET Notes = ? WHERE WorkOrderNumber = 'WO-1001'"),
        {note});
    run(0, 7);
    // A sort re-fits the columns; the printout still holds the whole note.
    screen().Grid_HeadClick(screen().model().columnOf(QStringLiteral("Workorder")));
    const GridPrinter::Page page = screen().printPage();
    TextRecorder device(1100, 850);
    GridPrinter::paint(
        device, [&] { return device.newPage(); }, screen().model(), page);
    QString printed;
    for (const QStringList& texts : device.pages)
        printed += texts.join(QString());
    // Blanks are removed from both sides so that where the wrap drops or moves blanks does not
    // matter.
    printed.remove(QLatin1Char(' '));
    EXPECT_TRUE(printed.contains(QString(note).remove(QLatin1Char(' ')))) << printed.toStdString();
}

TEST_F(Print, ThePrintDialogComesFirstAndPrintsOnlyWhenAccepted) {
    run(2, 1);
    const QString pdf = mDir.filePath(QStringLiteral("report.pdf"));
    // The screen's printer writes a PDF into the temporary folder instead of to a device.
    screen().printer().setOutputFormat(QPrinter::PdfFormat);
    screen().printer().setOutputFileName(pdf);

    script.answerPrint(false);
    screen().cmd_PrintReport->click();
    // Declining the print dialog writes nothing.
    EXPECT_FALSE(QFile::exists(pdf));

    script.answerPrint(true);
    screen().cmd_PrintReport->click();
    // One request per click; the second is of the Print kind.
    ASSERT_EQ(script.fileRequests().size(), 2);
    EXPECT_EQ(script.fileRequests().at(1).kind, ui::FileRequest::Kind::Print);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the PDF signature.
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    EXPECT_TRUE(errorLocations().isEmpty());
    // After printing the grid paints again and has the focus back.
    EXPECT_TRUE(screen().Grid->updatesEnabled());
    EXPECT_EQ(QApplication::focusWidget(), screen().Grid);
}

TEST_F(Print, APrinterThatCannotPrintIsReported) {
    run(2, 1);
    screen().printer().setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so printing fails.
    screen().printer().setOutputFileName(mDir.filePath(QStringLiteral("no-such-folder/x.pdf")));
    script.answerPrint(true);
    screen().cmd_PrintReport->click();
    // The error names the print handler alone, without the module prefix the export error carries.
    EXPECT_EQ(errorLocations(), QStringList({"cmd_PrintReport_Click"}));
    EXPECT_TRUE(screen().Grid->updatesEnabled());
}

} // namespace
