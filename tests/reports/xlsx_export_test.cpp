/*
 * Drives the canned report screen's export button against a temporary folder and reads the written
 * workbook back as JSON. In that JSON, "rows" holds one array of cell objects per sheet row, with
 * keys such as value, type, format, bold and wrap. Each fixture test runs a report, queues the
 * file answer on the script, clicks export and then checks the sheet's name, frozen pane, filter
 * range and cells. A failed write is checked through the error locations the screen records. The
 * currency format is checked directly on the writer for three locales.
 */
#include "ReportScreenTest.h"
#include "XlsxReader.h"
#include "reports/XlsxWriter.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// A fresh QTemporaryDir is made for each test's fixture and removed with it, so files written by
// one test never reach another.
class XlsxExport : public ReportScreenTest {
protected:
    QString path(const char* name) const { return mDir.filePath(QString::fromLatin1(name)); }

    // Exports the report shown to file and reads it back.
    QJsonObject exportAndRead(const QString& file) {
        // The answer is queued before the click because the click raises the file prompt that the
        // script answers.
        script.answerFile(file);
        screen().cmd_ExportToFile->click();
        QString error;
        // The error check is non-fatal, so a failed read still returns whatever sheet was read and
        // the caller's own checks report the rest.
        const QJsonObject sheet = readXlsx(file, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return sheet;
    }

    static QJsonObject cell(const QJsonObject& sheet, int row, int column) {
        // QJsonArray::at gives an undefined value when out of range, so a missing row or column
        // comes back as an empty object and its "value" reads as null rather than failing.
        return sheet[QStringLiteral("rows")].toArray().at(row).toArray().at(column).toObject();
    }
    static int rowCount(const QJsonObject& sheet) {
        return int(sheet[QStringLiteral("rows")].toArray().size());
    }

    QTemporaryDir mDir;
};

TEST_F(XlsxExport, DatesAreDatesMoneyIsNumbersInCurrencyAndTheHeaderIsFrozenAndFiltered) {
    run(0, 1);
    // Sorting on Workorder and filtering Vendor on "o" shape the grid first; the export must
    // follow that shown state, which leaves a header and two data rows.
    screen().Grid_HeadClick(screen().model().columnOf(QStringLiteral("Workorder")));
    screen().cmd_Filter->click();
    ASSERT_NO_FATAL_FAILURE(setFilterText("Vendor", QStringLiteral("o")));
    const QJsonObject sheet = exportAndRead(path("out.xlsx"));
    ASSERT_TRUE(errorLocations().isEmpty());
    EXPECT_EQ(sheet["name"].toString(), QStringLiteral("3 - Items out by ship date"));
    // A frozen pane at A2 keeps exactly the first row, the header, fixed.
    EXPECT_EQ(sheet["frozen"].toString(), QStringLiteral("A2"));
    // A1:K3 spans the 11 columns A to K over the header and the two filtered rows, so hidden rows
    // are not in the filter range.
    EXPECT_EQ(sheet["filter"].toString(), QStringLiteral("A1:K3"));
    ASSERT_EQ(rowCount(sheet), 3);
    for (int c = 0; c < captions().size(); ++c) {
        EXPECT_EQ(cell(sheet, 0, c)["value"].toString(), captions().at(c));
        EXPECT_TRUE(cell(sheet, 0, c)["bold"].toBool());
    }
    const QJsonObject shipped = cell(sheet, 1, 0);
    EXPECT_EQ(shipped["value"].toString(), QStringLiteral("2024-03-10T00:00:00"));
    EXPECT_EQ(shipped["format"].toString(), QStringLiteral("m/d/yyyy"));
    const QJsonObject cost = cell(sheet, 1, 3);
    // Type "n" marks a true number cell, so the currency text lives only in the format and not in
    // the value.
    EXPECT_EQ(cost["type"].toString(), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(cost["value"].toDouble(), 250.0);
    EXPECT_EQ(cost["format"].toString(), QStringLiteral("\"$\"#,##0.00;-\"$\"#,##0.00"));
    EXPECT_EQ(cell(sheet, 1, 5)["value"].toString(), QStringLiteral("WO-0998"));
    // The work order number must stay a string cell of type "s", not be read as a number.
    EXPECT_EQ(cell(sheet, 1, 5)["type"].toString(), QStringLiteral("s"));
    EXPECT_TRUE(cell(sheet, 2, 3)["value"].isNull()); // no quoted cost: an empty cell
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(XlsxExport, TextKeepsQuotesLineBreaksAndUnicodeAndLongNotesWrap) {
    const QString name = QStringLiteral("Acme \"Präzision\" Labs – Øst 計量 😀");
    // Quotes, accents, a dash, CJK and an emoji in the vendor name must all survive string writing
    // unchanged.
    asManager(
        QStringLiteral("UPDATE qv.ODQ_Vendors SET Name = ? WHERE Name = 'Acme Calibration Labs'"),
        {name});
    asManager(
        QStringLiteral("UPDATE qv.ODQ_WorkOrders SET Notes = ? WHERE WorkOrderNumber = 'WO-1001'"),
        {QStringLiteral("Line one, 'checked'\r\nLine two\nLine <three> & four")});
    run(0, 7);
    const QJsonObject sheet = exportAndRead(path("notes.xlsx"));
    ASSERT_EQ(rowCount(sheet), 2);
    EXPECT_EQ(cell(sheet, 1, 0)["value"].toString(), name);
    const QJsonObject notes = cell(sheet, 1, 1);
    // The stored CRLF comes back as a single LF, while apostrophes, angle brackets and the
    // ampersand come back as typed.
    EXPECT_EQ(notes["value"].toString(),
              QStringLiteral("Line one, 'checked'\nLine two\nLine <three> & four"));
    // Only the notes column wraps; column 2 beside it is checked to stay unwrapped.
    EXPECT_TRUE(notes["wrap"].toBool());
    EXPECT_FALSE(cell(sheet, 1, 2)["wrap"].toBool());
}

TEST_F(XlsxExport, AFileThatCannotBeWrittenIsReportedAndNothingIsLeftBehind) {
    run(2, 1);
    script.answerFile(path("no-such-folder/out.xlsx"));
    screen().cmd_ExportToFile->click();
    // The failure is recorded under the button's click handler, and the busy flag and the open row
    // set must both be restored afterwards.
    EXPECT_EQ(errorLocations(),
              QStringList({"Sendaway.frm_Reports_Canned.cmd_ExportToFile_Click"}));
    EXPECT_FALSE(ui::isBusy());
    EXPECT_TRUE(screen().rows().isOpen());
}

TEST_F(XlsxExport, AnExistingWorkbookIsReplacedWhole) {
    run(2, 1);
    QFile old(path("vendors.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
    old.close();
    const QJsonObject sheet = exportAndRead(path("vendors.xlsx"));
    EXPECT_GT(rowCount(sheet), 1);
    // Listing hidden files too shows that no temporary or partial file is left beside the replaced
    // workbook.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"vendors.xlsx"}));
}

// The symbol comes before the number for US and UK English and after it, with a space, for German.
TEST(XlsxCurrencyFormat, TheSymbolStandsWhereTheLocaleWritesIt) {
    EXPECT_EQ(XlsxWriter::currencyFormat(QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("\"$\"#,##0.00;-\"$\"#,##0.00"));
    EXPECT_EQ(XlsxWriter::currencyFormat(QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("#,##0.00 \"€\";-#,##0.00 \"€\""));
    EXPECT_EQ(XlsxWriter::currencyFormat(QLocale(QLocale::English, QLocale::UnitedKingdom)),
              QStringLiteral("\"£\"#,##0.00;-\"£\"#,##0.00"));
}

} // namespace
