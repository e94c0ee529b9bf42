/*
 * Tests the report template viewer by driving its keys, buttons, find box and export button the
 * way a user does. Each test first previews a three-row template whose detail space pushes every
 * row onto its own page. The viewer lays the pages out a little at a time between events, so some
 * tests let events run with untilLaidOut before checking counts. Messages the screen would show go
 * to script, and tests check them there. The fixture's helpers give focus to one control before
 * typing, so each key reaches whichever widget holds focus at that moment.
 */
#include "TemplateScreenTest.h"
#include "XlsxReader.h"
#include "reports/TemplateViewer.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// One item a page: the space under each item leaves no room for the next.
const QString kThreePages = QStringLiteral("ODQ Three pages.rpt");
// Three rows, one per page. The page footer needs the page count, which is not known until layout
// ends; until then it reads "…", as the first test checks.
const QString kThreePagesText =
    QStringLiteral("[report]\n"
                   "title: Three pages\n"
                   "[query]\n"
                   "select I4201, I4202 from {@segregate}.inventory\n"
                   "where I4201 in ('L1-0001', 'L1-0002', 'L1-0003') order by I4201\n"
                   "[detail]\n"
                   "text: Asset {I4201}\n"
                   "text: {I4202}\n"
                   "space 500\n"
                   "[page footer]\n"
                   "text: Page {PageNumber} of {PageCount}\n");

} // namespace

// Helpers that reach the viewer through the screen's widgets and wait for its page layout to
// finish.
class TemplateViewerTest : public TemplateScreenTest {
protected:
    // Dereferences CRViewer directly, so every helper expects the screen to hold a viewer already.
    TemplateViewer& viewer() { return *screen().CRViewer; }

    // On failure, the message lists every prompt joined with '|', so the reason the preview did
    // not open shows in the output.
    void previewThreePages() {
        addTemplate(kThreePages, kThreePagesText);
        previewByEnter(kThreePages);
        ASSERT_NE(screen().currentReport(), nullptr)
            << script.promptTexts().join(QLatin1Char('|')).toStdString();
    }

    // Lets the window's events run until the viewer has laid out every page.
    void untilLaidOut() {
        // The 10000-pass bound stops a layout that never completes from hanging the run; the
        // assertion after the loop then reports it.
        for (int i = 0; i < 10000 && !viewer().isComplete(); ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(viewer().isComplete());
    }

    // Gives a control of the viewer the focus and types there, as the user does.
    void keysTo(QWidget* control, const QList<QKeyCombination>& keys) {
        // The window is made active first so that setFocus takes effect and key clicks reach a
        // focused widget.
        QApplication::setActiveWindow(&screen());
        control->setFocus();
        // Each key goes to the current focus widget, not to control, so keys after one that moves
        // focus (as Ctrl+F does) follow the focus.
        for (const QKeyCombination& k : keys)
            QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
    }
    // An empty key list only focuses the box. selectAll makes the typed text replace what the box
    // held, and Return commits it.
    void typeInto(QLineEdit* box, const QString& text) {
        keysTo(box, {});
        box->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    QString pageLabel() { return viewer().lbl_Page->text(); }
};

// Page 1 can be shown before layout ends, while pageCount is still 1 and the footer says "…".
TEST_F(TemplateViewerTest, FirstPageShowsAtOnceAndTheCountGrowsBetweenEvents) {
    previewThreePages();
    EXPECT_EQ(viewer().currentPage(), 1);
    EXPECT_FALSE(viewer().isComplete());
    EXPECT_EQ(viewer().pageCount(), 1);
    EXPECT_EQ(pageLabel(), QStringLiteral("Page 1 of …"));
    EXPECT_TRUE(viewer().pageText(1).contains(QStringLiteral("Page 1 of …")));
    // The next page is there when asked for, before the rest is laid out.
    keysTo(viewer().PageArea, {Qt::Key_PageDown});
    EXPECT_EQ(viewer().currentPage(), 2);
    EXPECT_TRUE(viewer().pageText(2).contains(QStringLiteral("Asset L1-0002")));
    // Once layout is complete, page 2's footer and the label are redrawn with the final count of
    // 3.
    untilLaidOut();
    EXPECT_EQ(viewer().pageCount(), 3);
    EXPECT_EQ(pageLabel(), QStringLiteral("Page 2 of 3"));
    EXPECT_TRUE(viewer().pageText(2).contains(QStringLiteral("Page 2 of 3")));
    EXPECT_TRUE(script.prompts().isEmpty());
}

// Steps run in order, and each starts from the page the one before left. "Page Down on the last
// page" stays on 3, and Ctrl+Home from the file list still moves the viewer.
TEST_F(TemplateViewerTest, PageKeysButtonsAndTheGoToBoxMoveThroughThePages) {
    previewThreePages();
    untilLaidOut();
    const struct {
        const char* what;
        std::function<void()> act;
        int page;
    } steps[] = {
        {"Page Down", [&] { keysTo(viewer().PageArea, {Qt::Key_PageDown}); }, 2},
        {"Page Down again", [&] { keysTo(viewer().PageArea, {Qt::Key_PageDown}); }, 3},
        {"Page Down on the last page", [&] { keysTo(viewer().PageArea, {Qt::Key_PageDown}); }, 3},
        {"Home", [&] { keysTo(viewer().PageArea, {Qt::Key_Home}); }, 1},
        {"Page Up on the first page", [&] { keysTo(viewer().PageArea, {Qt::Key_PageUp}); }, 1},
        {"End", [&] { keysTo(viewer().PageArea, {Qt::Key_End}); }, 3},
        {"Page Up", [&] { keysTo(viewer().PageArea, {Qt::Key_PageUp}); }, 2},
        {"Ctrl+Home in the file list", [&] { keysTo(screen().File1, {Qt::CTRL | Qt::Key_Home}); },
         1},
        {"Ctrl+End on the page", [&] { keysTo(viewer().PageArea, {Qt::CTRL | Qt::Key_End}); }, 3},
        {"first page button", [&] { QTest::mouseClick(viewer().cmd_FirstPage, Qt::LeftButton); },
         1},
        {"next page button", [&] { QTest::mouseClick(viewer().cmd_NextPage, Qt::LeftButton); }, 2},
        {"last page button", [&] { QTest::mouseClick(viewer().cmd_LastPage, Qt::LeftButton); }, 3},
        {"previous page button",
         [&] { QTest::mouseClick(viewer().cmd_PreviousPage, Qt::LeftButton); }, 2},
        {"1 typed in the page box", [&] { typeInto(viewer().txt_GoToPage, QStringLiteral("1")); },
         1},
        {"3 typed in the page box", [&] { typeInto(viewer().txt_GoToPage, QStringLiteral("3")); },
         3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(viewer().currentPage(), s.page);
        // With one row per page, page n always contains "Asset L1-000n".
        EXPECT_EQ(pageLabel(), QStringLiteral("Page %1 of 3").arg(s.page));
        EXPECT_TRUE(
            viewer().pageText(s.page).contains(QStringLiteral("Asset L1-000%1").arg(s.page)));
        // Previous is enabled only past page 1, and Next only before page 3.
        EXPECT_EQ(viewer().cmd_PreviousPage->isEnabled(), s.page > 1);
        EXPECT_EQ(viewer().cmd_NextPage->isEnabled(), s.page < 3);
    }
    EXPECT_TRUE(script.prompts().isEmpty())
        << script.promptTexts().join(QLatin1Char('|')).toStdString();
}

// Starts from page 2 so that every refusal can be seen to leave the page alone.
TEST_F(TemplateViewerTest, APageOutsideTheReportIsRefusedWithAMessage) {
    previewThreePages();
    typeInto(viewer().txt_GoToPage, QStringLiteral("2"));
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {
        {"4", "There is no page 4: the report has 3 page(s)."},
        {"0", "There is no page 0: the report has 3 page(s)."},
        {"-1", "There is no page -1: the report has 3 page(s)."},
        {"two", "\"two\" is not a page number: type a number from 1 to 3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Prompts are counted before each entry so that exactly one new message is checked per
        // case. The title must be the window's, and the box is put back to "2".
        const qsizetype told = script.prompts().size();
        typeInto(viewer().txt_GoToPage, QString::fromLatin1(c.typed));
        ASSERT_EQ(script.prompts().size(), told + 1);
        EXPECT_EQ(script.prompts().at(told).text, QString::fromLatin1(c.told));
        EXPECT_EQ(script.prompts().at(told).title, screen().windowTitle());
        EXPECT_EQ(viewer().currentPage(), 2);
        EXPECT_EQ(viewer().txt_GoToPage->text(), QStringLiteral("2"));
    }
}

// Matching ignores case: the lowercase "asset l1-0003" finds "Asset L1-0003" on page 3.
TEST_F(TemplateViewerTest, FindGoesToThePageOfTheNextOccurrenceAndTellsWhenThereIsNone) {
    previewThreePages();
    const QString third = column(QStringLiteral("I4202")).value(2);
    ASSERT_FALSE(third.isEmpty());
    // Ctrl+F from the page takes the user to the find box.
    keysTo(viewer().PageArea, {Qt::CTRL | Qt::Key_F});
    ASSERT_EQ(QApplication::focusWidget(), viewer().txt_Find);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("asset l1-0003"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(viewer().currentPage(), 3);
    EXPECT_EQ(viewer().foundPage(), 3);

    // F3 goes on from the last occurrence, through the end back to the start.
    typeInto(viewer().txt_Find, QStringLiteral("L1-000"));
    EXPECT_EQ(viewer().currentPage(), 3);
    QList<int> pages;
    for (int i = 0; i < 4; ++i) {
        keysTo(viewer().PageArea, {Qt::Key_F3});
        pages << viewer().currentPage();
    }
    EXPECT_EQ(pages, (QList<int>{1, 2, 3, 1}));
    EXPECT_TRUE(script.prompts().isEmpty())
        << script.promptTexts().join(QLatin1Char('|')).toStdString();

    // A miss shows a message and leaves the current page at 1, while foundPage drops to 0.
    typeInto(viewer().txt_Find, QStringLiteral("Asset L1-0009"));
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().at(0).text,
              QStringLiteral("\"Asset L1-0009\" was not found in the report."));
    EXPECT_EQ(viewer().currentPage(), 1);
    EXPECT_EQ(viewer().foundPage(), 0);
}

// Zoom In multiplies by 1.25 each time: a fitted factor of 0.8 becomes 0.8 × 1.25 × 1.25 = 1.25,
// and fit-to-width is turned off.
TEST_F(TemplateViewerTest, ZoomIsKeptForTheNextReportAndTheNextOpening) {
    addSample(QStringLiteral("ODQ Open work orders.rpt"));
    previewThreePages();
    QTest::mouseClick(viewer().cmd_FitWidth, Qt::LeftButton);
    EXPECT_TRUE(viewer().fitsWidth());
    const double fitted = viewer().zoomFactor();
    QTest::mouseClick(viewer().cmd_ZoomIn, Qt::LeftButton);
    QTest::mouseClick(viewer().cmd_ZoomIn, Qt::LeftButton);
    EXPECT_FALSE(viewer().fitsWidth());
    const double zoom = viewer().zoomFactor();
    EXPECT_DOUBLE_EQ(zoom, fitted * 1.25 * 1.25);

    // Previewing a different report keeps the manual factor.
    previewByEnter(QStringLiteral("ODQ Open work orders.rpt"));
    EXPECT_FALSE(viewer().fitsWidth());
    EXPECT_DOUBLE_EQ(viewer().zoomFactor(), zoom);

    // The screen is reset and built again, yet the factor survives; here it is compared within
    // 1e-9 rather than exactly.
    mScreen.reset();
    previewThreePages();
    EXPECT_FALSE(viewer().fitsWidth());
    EXPECT_NEAR(viewer().zoomFactor(), zoom, 1e-9);

    // Fit to width is kept as a choice, not as the factor it gave.
    QTest::mouseClick(viewer().cmd_FitWidth, Qt::LeftButton);
    // Calling screen() alone brings the screen back without previewing, and fit-to-width is
    // restored as a mode.
    mScreen.reset();
    screen();
    EXPECT_TRUE(viewer().fitsWidth());
}

// answerFile supplies the path the export asks for, and the extension picks the format. The
// upper-case ".CSV" still gives CSV.
TEST_F(TemplateViewerTest, ExportsWriteEachKindAndReadBack) {
    previewThreePages();
    const QStringList names = column(QStringLiteral("I4202"));
    ASSERT_EQ(names.size(), 3);
    QTemporaryDir out;

    const QString csv = out.filePath(QStringLiteral("rows.CSV"));
    script.answerFile(csv);
    QTest::mouseClick(screen().cmd_Export, Qt::LeftButton);
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    // CSV starts with a UTF-8 byte order mark, quotes every field, ends lines with CRLF and puts
    // the column names first.
    EXPECT_EQ(
        csvFile.readAll(),
        QStringLiteral("\uFEFF\"I4201\",\"I4202\"\r\n\"L1-0001\",\"%1\"\r\n\"L1-0002\",\"%2\"\r\n"
                       "\"L1-0003\",\"%3\"\r\n")
            .arg(names.at(0), names.at(1), names.at(2))
            .toUtf8());

    const QString xlsx = out.filePath(QStringLiteral("rows.xlsx"));
    script.answerFile(xlsx);
    QTest::mouseClick(screen().cmd_Export, Qt::LeftButton);
    QString error;
    // The sheet is named after the report title and has a header row plus three data rows. Cells
    // are gathered row by row.
    const QJsonObject sheet = readXlsx(xlsx, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Three pages"));
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 4);
    QStringList cells;
    for (const QJsonValue& row : rows)
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toObject()[QStringLiteral("value")].toString();
    EXPECT_EQ(cells, (QStringList{"I4201", "I4202", "L1-0001", names.at(0), "L1-0002", names.at(1),
                                  "L1-0003", names.at(2)}));

    // A name without an extension becomes a PDF document.
    const QString pdf = out.filePath(QStringLiteral("pages"));
    script.answerFile(pdf);
    QTest::mouseClick(screen().cmd_Export, Qt::LeftButton);
    // pdfText separates pages with form feeds, and SkipEmptyParts drops an empty trailing piece.
    // Layout was never awaited, yet every page must carry its final "Page n of 3".
    const QString text = pdfText(pdf + QStringLiteral(".pdf"));
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3) << text.toStdString();
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("Asset L1-000%1").arg(p + 1)));
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("Page %1 of 3").arg(p + 1)));
    }
    EXPECT_TRUE(script.prompts().isEmpty())
        << script.promptTexts().join(QLatin1Char('|')).toStdString();
}

// Each path lies in a folder that does not exist, so every format fails to write.
TEST_F(TemplateViewerTest, AnExportThatCannotBeWrittenIsToldAndLeavesNoFile) {
    previewThreePages();
    QTemporaryDir out;
    const QString missing = out.filePath(QStringLiteral("no such folder"));
    for (const char* name : {"rows.csv", "rows.xlsx", "pages.pdf"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(missing).filePath(QString::fromLatin1(name));
        const qsizetype told = script.prompts().size();
        script.answerFile(path);
        QTest::mouseClick(screen().cmd_Export, Qt::LeftButton);
        // Exactly one message per failure: it starts with the fixed heading, names the file,
        // leaves no file behind and keeps Export enabled.
        ASSERT_EQ(script.prompts().size(), told + 1);
        const ui::Prompt& prompt = script.prompts().at(told);
        EXPECT_TRUE(prompt.text.startsWith(QStringLiteral("The report cannot be exported.\n\n")))
            << prompt.text.toStdString();
        EXPECT_TRUE(prompt.text.contains(QString::fromLatin1(name))) << prompt.text.toStdString();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(screen().cmd_Export->isEnabled());
    }
    // After all three failures the temporary folder must still be empty.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}
