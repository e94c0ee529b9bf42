/*
 * Tests the report engine from end to end. Template text is parsed into a Template, run against a
 * scratch database into a ReportRun, laid out into pages, and written as CSV or PDF. The tests
 * without a fixture check the parser, the record selection formula and the choice of paper on
 * their own. The PartsHost fixture fills a parts table and fixes the locale, the date pattern and
 * the {?skip} parameter, so every run gives known rows and text. The PDF tests read their output
 * back with pdftotext, pdftoppm and zbarimg, so those programs must be found on the path.
 */
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRun.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/SelectionFormula.h"
#include "support/ScratchHost.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

const char* const kParts = R"([report]
title: Parts out
group: vendor
columns: 40 left, 30 left, 30 right

[query]
select name, vendor, cost, shipped from parts where vendor <> {?skip} order by vendor, name

[page header]
text bold size=14 center: {Title}
[group header]
text bold: Vendor {vendor}
[detail]
row: {name} | {shipped} | {cost:currency}
[group footer]
row italic: {Count} part(s) | | {Sum(cost):currency}
[report footer]
text: All: {Count}, {Sum(cost)}
[page footer]
text right: Page {PageNumber} of {PageCount}
)";

// Parses the text under the path /x/Bad.rpt and returns the error's text; messages name only
// Bad.rpt, so the expected texts carry no folder. A template that parses gives "(no error)", which
// matches no expected message.
QString errorText(const QString& text) {
    try {
        parseTemplate(text, QStringLiteral("/x/Bad.rpt"));
    } catch (const TemplateError& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

// Builds a SelectionFormula only to see whether its constructor throws, and returns the same
// marker as errorText when it does not.
QString formulaError(const QString& formula) {
    try {
        SelectionFormula f(formula);
    } catch (const FormulaError& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

// The texts of a page as the reader sees them, top to bottom.
QStringList pageTexts(const Layout& layout, int page) {
    QStringList out;
    // Only Text items count; QChar(1) and QChar(2) in a text are replaced by the 1-based page
    // number and the page count, so a footer reads "Page 1 of 1" on a one-page layout.
    for (const PageItem& item : layout.pages.at(page).items)
        if (item.kind == PageItem::Kind::Text)
            out << QString(item.text)
                       .replace(QChar(1), QString::number(page + 1))
                       .replace(QChar(2), QString::number(layout.pages.size()));
    return out;
}

class PartsHost : public ::testing::Test {
protected:
    // host.raw runs the statements that make and fill parts. The apostrophe in O'Brien is doubled
    // inside the SQL literal, and Scope gets a NULL shipped date, which later tests use for empty
    // fields.
    void SetUp() override {
        host.raw(QStringLiteral(
            "create table parts (name varchar(40), vendor varchar(40), cost money, shipped date);"
            "insert into parts values ('Gauge', 'Acme', 10.5, '2024-03-01');"
            "insert into parts values ('Meter', 'Acme', 20, '2024-03-02');"
            "insert into parts values ('Probe', 'Orvik', 5, '2024-03-03');"
            "insert into parts values ('Scope', 'Zeta', 100, NULL);"
            "insert into parts values ('O''Brien clamp', 'Orvik', 1, '2024-03-04');"));
        // The connection is opened only after the table exists, using the text host gives for
        // reaching its database.
        conn.open(host.managerText());
        // Every run skips vendor Zeta unless a test changes this, which leaves Scope out of the
        // kParts reports.
        settings.parameters.insert(QStringLiteral("{?skip}"), QStringLiteral("Zeta"));
        // US English gives $10.50 for currency, and the m/d/yyyy pattern gives 3/1/2024 for
        // 2024-03-01.
        settings.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        settings.datePattern = QStringLiteral("m/d/yyyy");
        settings.printDate = QDate(2024, 3, 15);
    }

    // Parses under the name Parts.rpt, so error texts from a run start with Parts.rpt. It runs
    // with the fixture's current settings, so a test that changes settings before calling run sees
    // the change.
    ReportRun run(const QString& text = QString::fromUtf8(kParts)) {
        return runTemplate(parseTemplate(text, QStringLiteral("/x/Parts.rpt")), conn, settings);
    }

    // Collects column 0 of each row in order, which is the part name for the kParts query.
    QStringList names(const ReportRun& r) {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }

    // The scratch database that holds parts; conn reaches it, and settings carry parameters,
    // names, locale and formula into each run.
    ScratchHost host;
    db::Connection conn;
    RunSettings settings;
};

} // namespace

TEST(ReportTemplateFormat, ReadsSettingsBandsAndParameters) {
    const Template t = parseTemplate(QString::fromUtf8(kParts), QStringLiteral("Parts.rpt"));
    EXPECT_EQ(t.title, QStringLiteral("Parts out"));
    EXPECT_EQ(t.group, QStringLiteral("vendor"));
    EXPECT_EQ(t.queryLine, 7);
    EXPECT_TRUE(t.query.startsWith(QStringLiteral("select name")));
    // The parameter is kept with its braces, as it is written in the query.
    EXPECT_EQ(t.parameters, QStringList{QStringLiteral("{?skip}")});
    const QList<Element>& detail = t.band(BandKind::Detail);
    ASSERT_EQ(detail.size(), 1);
    EXPECT_EQ(detail.at(0).kind, Element::Kind::Row);
    ASSERT_EQ(detail.at(0).cells.size(), 3);
    // The third column is declared "30 right", so its cells align right.
    EXPECT_EQ(detail.at(0).columns.at(2).align, Align::Right);
    const Segment cost = detail.at(0).cells.at(2).at(0);
    EXPECT_EQ(cost.kind, Segment::Kind::Field);
    EXPECT_EQ(cost.format, Segment::Format::Currency);
    const Element title = t.band(BandKind::PageHeader).at(0);
    EXPECT_TRUE(title.style.bold);
    EXPECT_EQ(title.style.size, 14);
    EXPECT_EQ(title.style.align, Align::Center);
    // Doubled braces are braces; a parameter in a band is asked for too.
    const Text text = parseText(QStringLiteral("{{x}} {?lot} {Sum( cost ):number}"), {}, 1);
    ASSERT_EQ(text.size(), 4);
    EXPECT_EQ(text.at(0).text, QStringLiteral("{x} "));
    EXPECT_EQ(text.at(1).kind, Segment::Kind::Parameter);
    EXPECT_EQ(text.at(3).kind, Segment::Kind::Sum);
    EXPECT_EQ(text.at(3).text, QStringLiteral("cost"));
    // The parameter keeps the case it is written in: {?Lot}.
    EXPECT_EQ(
        parseTemplate(QStringLiteral("[query]\nselect 1\n[detail]\ntext: {?Lot}\n"), {}).parameters,
        QStringList{QStringLiteral("{?Lot}")});
}

// Each mistake is checked by its exact message. All name Bad.rpt, and all but the missing-[query]
// case give the 1-based line of the mistake, e.g. 120 percent for columns 60 + 60.
TEST(ReportTemplateFormat, MistakesAreNamedWithFileAndLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[report]\ntitle: x\n", "Bad.rpt: the template has no [query]"},
        {"title: x\n", "Bad.rpt, line 1: text before the first [section]"},
        {"[query]\nselect 1\n[footer]\n", "Bad.rpt, line 3: unknown section [footer]"},
        {"[query]\nselect 1\n[detail]\ntext: {name\n", "Bad.rpt, line 4: a { is not closed"},
        {"[query]\nselect 1\n[detail]\ntext: a}\n", "Bad.rpt, line 4: a } has no {"},
        {"[query]\nselect 1\n[detail]\nrow: a | b\n", "Bad.rpt, line 4: a row before any columns:"},
        {"[report]\ncolumns: 60, 60\n[query]\nselect 1\n",
         "Bad.rpt, line 2: the columns take 120 percent of the width"},
        {"[report]\ncolumns: 50, 50\n[query]\nselect 1\n[detail]\nrow: a | b | c\n",
         "Bad.rpt, line 6: 3 cells for 2 columns"},
        {"[query]\nselect 1\n[detail]\ntext: {x:money}\n",
         "Bad.rpt, line 4: unknown format \"money\" (date, currency or number)"},
        {"[query]\nselect 1\n[detail]\ntext: {Median(x)}\n",
         "Bad.rpt, line 4: unknown function {Median(x)}"},
        {"[query]\nselect 1\n[detail]\nbox: x\n",
         "Bad.rpt, line 4: a band line starts with text, row, columns, rule, space, image or "
         "barcode, not \"box\""},
        {"[query]\nselect 1\n[detail]\ntext blinking: x\n",
         "Bad.rpt, line 4: unknown word \"blinking\""},
        {"[report]\nmargin: wide\n[query]\nselect 1\n",
         "Bad.rpt, line 2: margin must be a number, not \"wide\""},
        {"[query]\nselect 1\n[detail]\n[detail]\n",
         "Bad.rpt, line 4: [detail] appears a second time"},
        {"[query]\nselect 1\n[detail]\nimage:\n", "Bad.rpt, line 4: image: names no file"},
        {"[query]\nselect 1\n[group header a]\ntext: {a}\n[group header b]\n[group footer b]\n",
         "Bad.rpt, line 3: the group a is not closed: [group footer a] is missing"},
        {"[query]\nselect 1\n[group header a]\n[group header b]\n[group footer a]\n",
         "Bad.rpt, line 5: [group footer a] comes before the group b (line 4) is closed"},
        {"[query]\nselect 1\n[group footer a]\n",
         "Bad.rpt, line 3: [group footer a] closes no open group"},
        {"[query]\nselect 1\n[group header]\ntext: x\n",
         "Bad.rpt, line 3: a [group header] or [group footer] that names no field, and no group: "
         "setting"},
        {"[prompts]\nlot colour: Lot\n[query]\nselect 1\n",
         "Bad.rpt, line 2: unknown prompt type \"colour\" (date, number, text, list or asset)"},
        {"[prompts]\nvendor list: Vendor\n[query]\nselect 1\n",
         "Bad.rpt, line 2: a list prompt is written name list: caption | select ..."},
        {"[prompts]\nfrom date default=someday: From\n[query]\nselect 1\n",
         "Bad.rpt, line 2: a date prompt's default is today, yesterday, first-of-month, "
         "first-of-last-month, last-of-last-month, first-of-year or a date yyyy-mm-dd, not "
         "\"someday\""},
        {"[prompts]\nfrom date: From\nFROM text: Again\n[query]\nselect 1\n",
         "Bad.rpt, line 3: the prompt FROM is declared a second time"},
        {"[prompts]\nfrom\n[query]\nselect 1\n",
         "Bad.rpt, line 2: a prompt is written name type: caption"},
        {"[query]\nselect 1\n[detail]\ntext color=reddish: x\n",
         "Bad.rpt, line 4: unknown colour \"reddish\""},
        {"[query]\nselect 1\n[detail]\ntext color=red if due before today: x\n",
         "Bad.rpt, line 4: a condition is a field, =, <>, <, <=, > or >= and a value, not \"due "
         "before today\""},
        {"[query]\nselect 1\n[detail]\ntext: {if due < today \"late\"}\n",
         "Bad.rpt, line 4: a choice is written {if FIELD = VALUE then \"text\" else \"text\"}, "
         "not {if due < today \"late\"}"},
        {"[query]\nselect 1\n[detail]\nbarcode qr:\n", "Bad.rpt, line 4: barcode: has no text"},
        {"[query]\nselect 1\n[detail]\ntext: {x:number 0.0.0}\n",
         "Bad.rpt, line 4: unknown format \"number 0.0.0\" (date, currency or number)"},
    };
    // The template text is printed next to a failure, so the cases can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(errorText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(ReportTemplateFormat, UnreadableFileNamesTheFile) {
    try {
        // A path that cannot be opened still gives a TemplateError naming only Gone.rpt; the
        // reason after "cannot be read" is not fixed by the test.
        readTemplate(QStringLiteral("/no/such/Gone.rpt"));
        FAIL() << "no error";
    } catch (const TemplateError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Gone.rpt: cannot be read"))) << e.what();
    }
}

TEST(RecordSelectionFormula, SelectsRowsWithoutRegardToCase) {
    const QStringList columns{QStringLiteral("mtag"), QStringLiteral("WorkOrderStatus")};
    // Each case builds a fresh formula, binds it, then matches one row whose column 0 is mtag and
    // whose column 1 is status.
    const auto test = [&](const QString& formula, const QString& mtag, const QString& status) {
        SelectionFormula f(formula);
        // Binding maps a field name to a column index by how the name ends, ignoring case, so
        // {ODQ_WorkOrders.mtag} finds mtag; -1 means no column.
        f.bind([&](const QString& field) {
            for (int c = 0; c < columns.size(); ++c)
                if (field.endsWith(columns.at(c), Qt::CaseInsensitive))
                    return c;
            return -1;
        });
        return f.matches([&](int c) { return c == 0 ? mtag : status; });
    };
    // Both the in-list and the comparison ignore case: "a1" matches "A1", and "OPEN" matches
    // "open".
    const QString shipping = QStringLiteral(
        "{ODQ_WorkOrders.mtag} in [\"A1\", \"b2\"]  and {ODQ_WorkOrders.WorkOrderStatus} = "
        "\"open\"");
    // An empty formula matches every row and an empty in [] list matches none. A doubled quote
    // inside a text stands for one quote, so "say ""hi""" matches say "hi".
    const struct {
        QString formula, mtag, status;
        bool expected;
    } cases[] = {
        {shipping, "a1", "Open", true},
        {shipping, "B2", "OPEN", true},
        {shipping, "C3", "Open", false},
        {shipping, "A1", "Closed", false},
        {"", "anything", "", true},
        {"{mtag} <> \"A1\"", "a1", "", false},
        {"not {mtag} = \"A1\"", "b", "", true},
        {"{mtag} = \"x\" or ({mtag} = \"y\" and not {WorkOrderStatus} = \"closed\")", "Y", "open",
         true},
        {"{mtag} = \"x\" or ({mtag} = \"y\" and not {WorkOrderStatus} = \"closed\")", "Y", "closed",
         false},
        {"{mtag} = \"say \"\"hi\"\"\"", "say \"hi\"", "", true},
        {"{mtag} in []", "x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test(c.formula, c.mtag, c.status), c.expected) << c.formula.toStdString();
}

TEST(RecordSelectionFormula, UnreadableFormulaNamesThePosition) {
    // Positions count characters from 1: in {a} = open, the o of open is character 7. A missing
    // closing mark is reported one past the last character, e.g. 17 for the 16-character {a} in
    // ["x", "y".
    const struct {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"{a} in [\"x\", \"y\"", "(position 17): expected ], found the end"},
        {"{a} = open", "(position 7): expected a text in double quotes, found \"open\""},
        {"{a} = \"x", "(position 7): a text in quotes is not closed"},
        {"{a = \"x\"", "(position 1): a field's { is not closed"},
        {"{a} == \"x\"", "(position 6): expected a text in double quotes, found \"=\""},
        {"{a} = \"x\" and", "(position 14): expected a {field}, not or (, found the end"},
        {"{a} = \"x\" {b} = \"y\"", "(position 11): expected and, or or the end, found \"b\""},
        {"{a} like \"x\"", "(position 5): expected =, <> or in, found \"like\""},
        {"({a} = \"x\"", "(position 11): expected ), found the end"},
        {"{a} = 'x'", "(position 7): unexpected \"'\""},
    };
    // Every message starts with the same sentence, followed by the position.
    for (const auto& c : cases)
        EXPECT_EQ(formulaError(QString::fromUtf8(c.formula)),
                  QStringLiteral("The record selection formula cannot be used ") +
                      QString::fromUtf8(c.expected))
            << c.formula;
}

TEST_F(PartsHost, ParametersAreBoundAsValuesNeverAsSql) {
    EXPECT_EQ(names(run()),
              (QStringList{QStringLiteral("Gauge"), QStringLiteral("Meter"),
                           QStringLiteral("O'Brien clamp"), QStringLiteral("Probe")}));
    // As a bound value this text equals no vendor, so no row is skipped and all five come back,
    // Scope included.
    settings.parameters[QStringLiteral("{?skip}")] = QStringLiteral("x' or vendor = 'Zeta");
    EXPECT_EQ(run().rowCount(), 5);
    QVariantList params;
    // {@...} names are put into the query text as identifiers. A value that is not a plain name is
    // refused, with the template's file and the query line.
    settings.names.insert(QStringLiteral("@owner"), QStringLiteral("qv; drop table parts"));
    const Template t = parseTemplate(QStringLiteral("[query]\nselect * from {@owner}.parts\n"),
                                     QStringLiteral("Owner.rpt"));
    try {
        // queryText also gathers the bound values into params; this call is expected to throw
        // before it returns.
        queryText(t, settings, &params);
        FAIL() << "a name that is no identifier was used";
    } catch (const TemplateError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Owner.rpt, line 2: {@owner} is not a name: \"qv; drop "
                                           "table parts\""));
    }
    settings.names.clear();
    // The key's case differs from {@owner} in the template, and the name is still found.
    settings.names.insert(QStringLiteral("@OWNER"), QStringLiteral("qv"));
    params.clear();
    EXPECT_EQ(queryText(t, settings, &params), QStringLiteral("select * from qv.parts"));
}

TEST_F(PartsHost, FormulaLimitsRowsAndItsMistakesAreReported) {
    // Field names may carry a table prefix and compare without regard to case: "acme" picks both
    // Acme parts and "PROBE" picks Probe. Zeta is already skipped by {?skip}.
    settings.selectionFormula =
        QStringLiteral("{parts.vendor} in [\"acme\"] or {name} = \"PROBE\"");
    EXPECT_EQ(names(run()), (QStringList{QStringLiteral("Gauge"), QStringLiteral("Meter"),
                                         QStringLiteral("Probe")}));
    // A field that matches no column of the query makes the run fail rather than let every row
    // through; the position is that of the field's {.
    settings.selectionFormula = QStringLiteral("{parts.colour} = \"red\"");
    try {
        run();
        FAIL() << "unfiltered";
    } catch (const FormulaError& e) {
        EXPECT_EQ(e.position(), 1);
        EXPECT_TRUE(e.message().contains(QStringLiteral("{parts.colour} is not a column")));
    }
}

TEST_F(PartsHost, FailuresNameTheLineOrTheDatabaseError) {
    // Runs the template under the Parts.rpt name and returns its TemplateError text.
    const auto failure = [&](const QString& text) {
        try {
            run(text);
        } catch (const TemplateError& e) {
            return e.text();
        }
        return QStringLiteral("(no error)");
    };
    // The database's own message follows the prefix and varies by server, so only the start is
    // compared.
    EXPECT_TRUE(failure(QStringLiteral("[query]\nselect nothing from nowhere\n"))
                    .startsWith(QStringLiteral("Parts.rpt, line 2: the query failed: ")));
    EXPECT_EQ(
        failure(QStringLiteral("[query]\nselect name from parts\n[detail]\ntext: {colour}\n")),
        QStringLiteral("Parts.rpt, line 4: {colour} is not a column of the query's rows"));
    EXPECT_EQ(failure(QStringLiteral("[report]\ngroup: colour\n[query]\nselect name from "
                                     "parts\n[detail]\ntext: x\n")),
              QStringLiteral("Parts.rpt, line 2: the group {colour} is not a column of the "
                             "query's rows"));
    // A query parameter with no entry in settings.parameters makes the run fail on the query line.
    EXPECT_EQ(failure(QStringLiteral("[query]\nselect name from parts where name = {?who}\n")),
              QStringLiteral("Parts.rpt, line 2: no value for {?who}"));
    EXPECT_EQ(
        failure(QStringLiteral("[query]\nselect name from parts\n[detail]\nimage: gone.png\n")),
        QStringLiteral("Parts.rpt, line 4: the image gone.png cannot be read"));
}

TEST_F(PartsHost, LayoutGroupsTotalsAndNumbersPages) {
    const ReportRun r = run();
    // The layout measures text against a 600 by 800 image set to 72 dpi.
    QImage device(600, 800, QImage::Format_RGB32);
    device.setDotsPerMeterX(2835); // 72 dpi
    device.setDotsPerMeterY(2835);
    // At 2000 units tall, every band fits on one page.
    const Layout one = layOut(r, device, QSizeF(500, 2000));
    ASSERT_EQ(one.pages.size(), 1);
    // Totals: Acme 10.50 + 20.00 = 30.50, Orvik 1.00 + 5.00 = 6.00, and the report 36.50 over 4
    // parts. Scope is absent because Zeta is skipped, and within Orvik, O'Brien clamp sorts before
    // Probe.
    EXPECT_EQ(
        pageTexts(one, 0),
        (QStringList{"Parts out",    "Vendor Acme",   "Gauge",     "3/1/2024",  "$10.50",
                     "Meter",        "3/2/2024",      "$20.00",    "2 part(s)", "$30.50",
                     "Vendor Orvik", "O'Brien clamp", "3/4/2024",  "$1.00",     "Probe",
                     "3/3/2024",     "$5.00",         "2 part(s)", "$6.00",     "All: 4, 36.50",
                     "Page 1 of 1"}));
    // A short page: the header repeats on every page, the footer counts them.
    const Layout many = layOut(r, device, QSizeF(500, 80));
    // At 80 units tall the report needs more than two pages.
    ASSERT_GT(many.pages.size(), 2);
    const int last = int(many.pages.size()) - 1;
    for (int p = 0; p <= last; ++p) {
        const QStringList texts = pageTexts(many, p);
        EXPECT_EQ(texts.first(), QStringLiteral("Parts out")) << p;
        // Each footer shows the final page count, not the count so far.
        EXPECT_EQ(texts.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(last + 1)) << p;
    }
}

// Laid out a row at a time, the report gets the pages it gets in one go, and
// a page once finished never changes.
TEST_F(PartsHost, SteppedLayoutMakesTheSamePagesAndKeepsFinishedOnes) {
    const ReportRun r = run();
    QImage device(600, 800, QImage::Format_RGB32);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    // Every item of a page where it stands, page marks left as they are.
    const auto items = [](const Layout& layout, int page) {
        QStringList out;
        for (const PageItem& item : layout.pages.at(page).items)
            out << QStringLiteral("%1 %2,%3 %4x%5")
                       .arg(item.text)
                       .arg(item.rect.x())
                       .arg(item.rect.y())
                       .arg(item.rect.width())
                       .arg(item.rect.height());
        return out;
    };
    for (const QSizeF& size : {QSizeF(500, 80), QSizeF(500, 2000)}) {
        SCOPED_TRACE(size.height());
        const Layout whole = layOut(r, device, size);
        // Builds the same layout one step at a time, from the same run, device and page size.
        SteppedLayout stepped(r, device, size);
        QList<QStringList> finished;
        int steps = 0;
        // advance returns false while more remains. Each such call is counted, and after it the
        // pages recorded as finished are compared with how they looked when first recorded.
        while (!stepped.advance([] { return true; })) {
            ++steps;
            // The number of finished pages never goes down, and the page still being filled is
            // never counted as finished.
            ASSERT_GE(stepped.finishedPages(), finished.size());
            ASSERT_LT(stepped.finishedPages(), stepped.layout().pages.size());
            for (int p = 0; p < finished.size(); ++p)
                EXPECT_EQ(items(stepped.layout(), p), finished.at(p)) << p;
            // Records each newly finished page once, so later steps can be compared against it.
            while (finished.size() < stepped.finishedPages())
                finished << items(stepped.layout(), int(finished.size()));
        }
        // The test expects as many unfinished steps as the run has rows, 4 for kParts.
        EXPECT_EQ(steps, r.rowCount());
        ASSERT_TRUE(stepped.isComplete());
        ASSERT_EQ(stepped.finishedPages(), whole.pages.size());
        ASSERT_EQ(stepped.layout().pages.size(), whole.pages.size());
        // The stepped pages must match the pages made in one go, item for item, position and size
        // included.
        for (int p = 0; p < whole.pages.size(); ++p) {
            EXPECT_EQ(items(stepped.layout(), p), items(whole, p)) << p;
            if (p < finished.size()) {
                EXPECT_EQ(finished.at(p), items(whole, p)) << p;
            }
        }
    }
    // While the count is not known, the viewer shows what stands for it.
    const Layout whole = layOut(r, device, QSizeF(500, 80));
    ASSERT_GT(whole.pages.size(), 1);
    ASSERT_FALSE(whole.pages.at(1).items.isEmpty());
    // pageItemText fills the page-number mark with 2 for the second page, and the count mark with
    // the text given, here "…".
    EXPECT_EQ(pageItemText(whole.pages.at(1).items.last(), 1, QStringLiteral("…")),
              QStringLiteral("Page 2 of …"));
}

TEST_F(PartsHost, CsvHoldsTheSelectedDetailRows) {
    // Only Orvik's two parts pass this formula.
    settings.selectionFormula = QStringLiteral("{vendor} = \"Orvik\"");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeCsv(run(), buffer);
    // The output starts with the UTF-8 byte order mark, which mid(3) below skips.
    EXPECT_TRUE(buffer.data().startsWith("\xEF\xBB\xBF"));
    // Every field is quoted and lines end in CRLF. The header holds the query's column names, cost
    // is written as a plain number, and shipped uses the m/d/yyyy pattern.
    EXPECT_EQ(QString::fromUtf8(buffer.data().mid(3)),
              QStringLiteral("\"name\",\"vendor\",\"cost\",\"shipped\"\r\n"
                             "\"O'Brien clamp\",\"Orvik\",\"1\",\"3/4/2024\"\r\n"
                             "\"Probe\",\"Orvik\",\"5\",\"3/3/2024\"\r\n"));
}

TEST_F(PartsHost, PdfIsWrittenOrFailsWithTheFileName) {
    QTemporaryDir dir;
    // savePdf returns the page count, and the file must be over 1000 bytes.
    EXPECT_EQ(savePdf(run(), dir.filePath(QStringLiteral("parts.pdf"))), 1);
    EXPECT_TRUE(QFile(dir.filePath(QStringLiteral("parts.pdf"))).size() > 1000);
    try {
        // A missing folder makes the write fail, and the message names only the file.
        savePdf(run(), dir.filePath(QStringLiteral("no/such/folder/parts.pdf")));
        FAIL() << "no error";
    } catch (const TemplateError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("parts.pdf: cannot be written")))
            << e.what();
    }
}

TEST_F(PartsHost, LineWhoseFieldsAreAllEmptyTakesNoRoom) {
    // Scope's NULL shipped date leaves "Shipped {shipped}" with no field value, so that line is
    // dropped. "no fields" has no field at all and is kept for both rows.
    const ReportRun r = run(QStringLiteral(
        "[query]\nselect name, shipped from parts where name in ('Scope', 'Gauge') order by "
        "name\n[detail]\ntext: {name}\ntext: Shipped {shipped}\ntext: no fields\n"));
    QImage device(600, 800, QImage::Format_RGB32);
    EXPECT_EQ(pageTexts(layOut(r, device, QSizeF(500, 2000)), 0),
              (QStringList{"Gauge", "Shipped 3/1/2024", "no fields", "Scope", "no fields"}));
}

// The paper a report is laid out on: the one the template names, else the
// user's locale's (Letter in the US, A4 elsewhere).
TEST(ReportPaper, TheTemplatesPaperOrTheLocalesOne) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // With an empty setting the locale decides the paper. A paper setting wins over the locale,
    // and its case does not matter (Letter, a4, legal).
    const struct {
        const char* setting;
        QLocale locale;
        QPageSize::PageSizeId paper;
    } cases[] = {
        {"", us, QPageSize::Letter},
        {"", german, QPageSize::A4},
        {"paper: Letter\n", german, QPageSize::Letter},
        {"paper: a4\n", us, QPageSize::A4},
        {"paper: legal\n", german, QPageSize::Legal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The optional paper line goes in [report], before [query].
        const Template tpl = parseTemplate(QStringLiteral("[report]\ntitle: Paper\n") +
                                               QString::fromLatin1(c.setting) +
                                               QStringLiteral("[query]\nselect 1\n"),
                                           QStringLiteral("/x/Paper.rpt"));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        // prepareDevice sets the writer's page size from the template and the locale.
        prepareDevice(pdf, tpl, c.locale);
        EXPECT_EQ(pdf.pageLayout().pageSize().id(), c.paper);
    }
    try {
        // An unknown paper already fails when the template is parsed.
        parseTemplate(QStringLiteral("[report]\npaper: napkin\n[query]\nselect 1\n"),
                      QStringLiteral("/x/Paper.rpt"));
        FAIL() << "no error";
    } catch (const TemplateError& e) {
        EXPECT_EQ(e.text(),
                  QStringLiteral("Paper.rpt, line 2: paper is letter, legal, a3, a4 or a5, not "
                                 "\"napkin\""));
    }
}

namespace {

// The lines of text pdftotext reads from a PDF, blanks simplified, and its
// page count (pdftotext ends each page with a form feed).
struct PdfText {
    QStringList lines;
    int pages = 0;
};

PdfText readPdf(const QString& pdf) {
    QProcess p;
    // The "-" argument sends the text to standard output. The wait is capped at 30 seconds, and if
    // the program does not start the result is no lines and 0 pages.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    PdfText out;
    out.pages = int(text.count(QLatin1Char('\f')));
    // Splitting on newlines and form feeds and dropping blank lines leaves only printed text;
    // simplified() collapses the runs of spaces that column placement produces.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\n\f]"))))
        if (!line.simplified().isEmpty())
            out.lines << line.simplified();
    return out;
}

} // namespace

// Each construct of the format, printed to PDF and read back as a reader of
// the file would find it.
TEST_F(PartsHost, ConstructsPrintAsTheirTextReadsBack) {
    // Case 1 groups by vendor, then by the computed size column (cost >= 10 is big). Acme's avg is
    // 30.50 / 2 = 15.25 and Orvik's is 6 / 2 = 3.00, and Min and Max of name give Gauge and Probe
    // over all four rows.
    const struct {
        const char* name;
        const char* text;
        // In case 2, 300 units of space follow each detail on A5, so every part starts a page. A
        // group that runs onto another page repeats its header with "(continued)", giving 4 pages.
        QStringList lines;
        // pages is checked against both savePdf's return and the form feeds pdftotext finds. In
        // case 3, newpage on the two-field group setting puts Gauge and Meter on separate pages.
        int pages;
    } cases[] = {
        {"nested groups with totals of each group and of the report",
         "[query]\nselect vendor, case when cost >= 10 then 'big' else 'small' end 'size', name, "
         "cost from parts where vendor <> 'Zeta' order by vendor, 2, name\n"
         "[group header vendor]\ntext: Vendor {vendor}\n"
         "[group header size]\ntext: Size {size}\n"
         "[detail]\ntext: {name} {cost:number 0.00}\n"
         "[group footer size]\ntext: {size}: {Count}\n"
         "[group footer vendor]\ntext: {vendor}: n={Count} sum={Sum(cost)} "
         "avg={Avg(cost):number 0.00} min={Min(cost):number 0.00} max={Max(cost):number 0.00}\n"
         "[report footer]\ntext: All {Count}, first {Min(name)}, last {Max(name)}\n",
         {"Vendor Acme", "Size big", "Gauge 10.50", "Meter 20.00", "big: 2",
          "Acme: n=2 sum=30.50 avg=15.25 min=10.50 max=20.00", "Vendor Orvik", "Size small",
          "O'Brien clamp 1.00", "Probe 5.00", "small: 2",
          "Orvik: n=2 sum=6 avg=3.00 min=1.00 max=5.00", "All 4, first Gauge, last Probe"},
         1},
        {"a new page per group, its header repeated on a continuation page",
         "[report]\npaper: a5\nmargin: 15\n[query]\nselect vendor, name from parts where vendor "
         "<> 'Zeta' order by vendor, name\n"
         "[group header vendor newpage]\ntext bold: Vendor {vendor}\n"
         "[detail]\ntext: {name}\nspace 300\n"
         "[group footer vendor]\ntext: {Count} of {vendor}\n"
         "[page footer]\ntext: Page {PageNumber} of {PageCount}\n",
         {"Vendor Acme", "Gauge", "Page 1 of 4", "Vendor Acme (continued)", "Meter", "2 of Acme",
          "Page 2 of 4", "Vendor Orvik", "O'Brien clamp", "Page 3 of 4", "Vendor Orvik (continued)",
          "Probe", "2 of Orvik", "Page 4 of 4"},
         4},
        {"the group: setting with several fields and a new page",
         "[report]\ngroup: vendor, name newpage\n[query]\nselect vendor, name from parts where "
         "vendor = 'Acme' order by name\n[group header]\ntext: {vendor} / {name}\n",
         {"Acme / Gauge", "Acme / Meter"},
         2},
        {"joined texts, date and number formats, a choice of text",
         "[query]\nselect name, cost, shipped from parts where name in ('Gauge', 'Scope') order "
         "by name\n[detail]\ntext: {name}{if name = \"scope\" then \" (the scope)\"}: "
         "{shipped:date yyyy-mm-dd}, {cost:number 0.0}, {cost:currency}, "
         "{if shipped < today then \"late\" else \"not late\"}\n",
         {"Gauge: 2024-03-01, 10.5, $10.50, late", "Scope (the scope): , 100.0, $100.00, not late"},
         1},
        {"a prompt's value in a band, formatted as the report's dates",
         "[prompts]\nsince date: Since\n[query]\nselect name from parts where shipped >= {?since} "
         "order by name\n[report header]\ntext: Since {?since}\n[detail]\ntext: {name}\n",
         {"Since 3/3/2024", "O'Brien clamp", "Probe"},
         1},
    };
    // {?since} is a date. Case 5 shows it printed with the report's m/d/yyyy pattern and used in
    // the query: shipped on or after 3/3 keeps O'Brien clamp and Probe.
    settings.parameters.insert(QStringLiteral("{?since}"), QDate(2024, 3, 3));
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file in the temporary folder.
        const QString pdf = dir.filePath(QStringLiteral("case.pdf"));
        EXPECT_EQ(savePdf(run(QString::fromUtf8(c.text)), pdf), c.pages);
        const PdfText read = readPdf(pdf);
        // In case 4, Scope's NULL shipped date prints as nothing and does not count as before
        // today, so it reads "not late". The if without an else adds nothing for Gauge.
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.pages, c.pages);
    }
}

// A colour chosen by a condition: an overdue date in red, others in black.
TEST_F(PartsHost, ConditionChoosesTheColourOfALine) {
    const ReportRun r = run(QStringLiteral(
        "[query]\nselect name, shipped from parts where name in ('Gauge', 'Probe', 'Scope') "
        "order by name\n[detail]\ntext color=red if shipped < 2024-03-02: {name}\n"));
    QImage device(600, 800, QImage::Format_RGB32);
    const Layout layout = layOut(r, device, QSizeF(500, 2000));
    ASSERT_EQ(layout.pages.size(), 1);
    QStringList coloured;
    for (const PageItem& item : layout.pages.at(0).items)
        coloured << item.text + QLatin1Char(' ') + item.color.name();
    EXPECT_EQ(coloured, (QStringList{"Gauge #ff0000", "Probe #000000", "Scope #000000"}));
}

// A QR code and a Code 128 barcode of a field, drawn as rectangles, read back
// by a scanner from the printed page.
TEST_F(PartsHost, BarcodesOfAFieldScanBackToItsValue) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
    // Two rows with a QR code and a Code 128 barcode each make four codes. Each encodes the name,
    // including the apostrophe of O'Brien clamp.
    const ReportRun r = run(QStringLiteral(
        "[query]\nselect name from parts where name in ('Gauge', 'O''Brien clamp') order by "
        "name\n[detail]\nbarcode qr height=25 left: {name}\nspace 20\nbarcode code128 "
        "height=10 right: {name}\nspace 20\n"));
    ASSERT_EQ(savePdf(r, pdf), 1);
    QProcess render;
    // Renders the one page at 300 dpi to page.png; -singlefile keeps the name without a
    // page-number suffix.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    QProcess scan;
    // --raw prints only each code's data, one per line, and --quiet drops the summary. Sorting
    // below makes the codes' order on the page irrelevant.
    scan.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                           dir.filePath(QStringLiteral("page.png"))});
    ASSERT_TRUE(scan.waitForFinished(60000));
    QStringList codes = QString::fromUtf8(scan.readAllStandardOutput())
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"Gauge", "Gauge", "O'Brien clamp", "O'Brien clamp"}));
    // Vector bars, not a picture: every module is a rectangle of its own.
    QImage device(600, 800, QImage::Format_RGB32);
    const Layout layout = layOut(r, device, QSizeF(500, 2000));
    ASSERT_EQ(layout.pages.size(), 1);
    int bars = 0;
    // Each barcode is one Bars item whose bars list holds its rectangles; more than 10 shows it is
    // drawn as separate bars.
    for (const PageItem& item : layout.pages.at(0).items)
        if (item.kind == PageItem::Kind::Bars) {
            ++bars;
            EXPECT_GT(item.bars.size(), 10) << item.text.toStdString();
        }
    EXPECT_EQ(bars, 4);
}

// Every example of the format's manual page is a template the parser takes:
// a fragment without a section is read as a band, one without a query gets
// one.
TEST(ReportTemplateFormat, TheManualPagesExamplesAreValid) {
    // The manual page is read from the path given by the SENDAWAY_TEMPLATE_MANPAGE macro.
    QFile page(QStringLiteral(SENDAWAY_TEMPLATE_MANPAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // Splitting on ``` puts the fenced code at the odd indices 1, 3, 5 and so on, which the loop
    // visits.
    const QStringList parts = QString::fromUtf8(page.readAll()).split(QStringLiteral("```"));
    ASSERT_GT(parts.size(), 10);
    int examples = 0;
    for (int i = 1; i < parts.size(); i += 2) {
        QString example = parts.at(i).trimmed() + QLatin1Char('\n');
        // A fragment that starts with neither a section nor # is made into a [detail] band.
        if (!example.startsWith(QLatin1Char('[')) && !example.startsWith(QLatin1Char('#')))
            example.prepend(QStringLiteral("[detail]\n"));
        // The parser requires a [query], so one is added where it is missing.
        if (!example.contains(QStringLiteral("[query]")))
            example += QStringLiteral("[query]\nselect 1\n");
        SCOPED_TRACE(example.toStdString());
        EXPECT_NO_THROW(parseTemplate(example, QStringLiteral("Example.rpt")));
        ++examples;
    }
    // At least 7 examples shows the split found real code blocks.
    EXPECT_GE(examples, 7);
}
