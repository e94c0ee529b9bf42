#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A report template: a plain UTF-8 text file (extension .rpt) that names a
// title, a query and the bands of the printed page. The format is described
// in the manual page sendaway-template(5). Parsing checks everything that can be
// checked without the database, so that a mistake is named with its line.
namespace report {

// A template that cannot be read or used: the message names the file and,
// where there is one, the line.
class TemplateError : public std::runtime_error {
public:
    TemplateError(const QString& file, int line, const QString& message);
    QString file() const { return mFile; }
    int line() const { return mLine; } // 0: not tied to a line
    QString message() const { return mMessage; }
    // "FILE, line N: MESSAGE" (or "FILE: MESSAGE").
    QString text() const;

private:
    QString mFile, mMessage;
    int mLine;
};

// A condition of a choice or a colour: a field compared with a value (a text
// in double quotes, a number, another field, Today, or empty).
struct Condition {
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    enum class Operand { Field, Text, Number, Today };
    QString field;
    int column = -1; // once bound
    Op op = Op::Equal;
    Operand operand = Operand::Text;
    QString value;        // Text: the text; Number: as written; Field: its name
    int valueColumn = -1; // Field, once bound
    bool isSet() const { return !field.isEmpty(); }
};

// One piece of a text with fields: literal text or a value put in when the
// report is laid out.
struct Segment {
    enum class Kind {
        Literal,    // text
        Field,      // a column of the query's rows: name as written
        Parameter,  // {?name}
        PageNumber, // {PageNumber}
        PageCount,  // {PageCount}
        PrintDate,  // {PrintDate}
        Title,      // {Title}
        Count,      // {Count}: rows of the group (or of the report)
        Sum,        // {Sum(field)}: total of a column over the group (or report)
        Average,    // {Avg(field)}
        Minimum,    // {Min(field)}
        Maximum,    // {Max(field)}
        Choice,     // {if COND then "a" else "b"}
    };
    enum class Format { Plain, Date, Currency, Number };
    Kind kind = Kind::Literal;
    QString text; // literal text, field or parameter name
    Format format = Format::Plain;
    // Date: a pattern such as "yyyy-mm-dd" (empty: the user's); Number: the
    // decimals (empty: 2), with "," for grouping.
    QString pattern;
    int column = -1; // the field's column in the rows, once bound
    // Choice: the condition and the texts when it holds and when not.
    Condition condition;
    QString whenTrue, whenFalse;
};
using Text = QList<Segment>;

enum class Align { Left, Center, Right };

struct Column {
    double percent = 0; // of the printable width
    Align align = Align::Left;
};

struct Style {
    bool bold = false;
    bool italic = false;
    double size = 0; // points; 0: the report's size
    Align align = Align::Left;
    QString color;       // a colour name; empty: black
    Condition colorWhen; // not set: the colour always
};

// One line of a band.
struct Element {
    enum class Kind { Text, Row, Rule, Space, Image, Barcode };
    enum class Symbology { Code128, QrCode };
    Kind kind = Kind::Text;
    Style style;
    QList<Text> cells;     // Text: one; Row: one per column
    QList<Column> columns; // Row: the columns in force
    // Rule: thickness, Space: height (points); Image, Barcode: height (mm)
    double amount = 0;
    QString file;                             // Image: beside the template
    Symbology symbology = Symbology::Code128; // Barcode: of its one cell's text
    int line = 0;
};

enum class BandKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};
inline constexpr int kBandKinds = 7;

// A level of grouping: the rows that share the values of its fields, with a
// header before them and a footer after them.
struct Group {
    QStringList fields;
    QList<int> columns;   // once bound
    bool newPage = false; // each group starts a page
    int line = 0;
    QList<Element> header, footer;
};

// What a report asks the user for before it runs.
struct Prompt {
    enum class Type { Date, Number, Text, List, Asset };
    QString name; // as the query and bands write it, without {? }
    QString caption;
    Type type = Type::Text;
    QString defaultValue; // Date: today, first-of-month, ...; others: as typed
    QString listQuery;    // List: the query whose first column fills the list
    int line = 0;
};

struct Template {
    QString path; // the file it was read from
    QString title;
    QString query;
    int queryLine = 0;
    QString group; // the "group:" setting as written; empty: none
    int groupLine = 0;
    // Outermost first; the "group:" setting, when there is one, is the first.
    QList<Group> groups;
    QList<Prompt> prompts;
    bool landscape = false;
    // The paper the template names ("paper: letter"); none: the user's
    // locale decides.
    std::optional<QPageSize::PageSizeId> paper;
    double marginMm = 15;
    QString fontFamily = QStringLiteral("Sans Serif");
    double fontSize = 10;
    QList<Element> bands[kBandKinds];
    // The names of the parameters the query and the bands ask for, in the
    // order they first appear, written as "{?name}".
    QStringList parameters;

    const QList<Element>& band(BandKind kind) const { return bands[int(kind)]; }
    QList<Element>& band(BandKind kind) { return bands[int(kind)]; }
    // The prompt the template declares for "{?name}" (or "name"), or null.
    const Prompt* prompt(const QString& name) const;
    // Every band's elements, the groups' included.
    QList<QList<Element>*> allBands();
    QList<const QList<Element>*> allBands() const;
};

// The date a date prompt's default word stands for on the given day: today,
// yesterday, first-of-month, first-of-last-month, last-of-last-month,
// first-of-year, or a date written yyyy-mm-dd; invalid for anything else.
QDate defaultDate(const QString& word, const QDate& today);

// Reads a template from its text; path names it in messages and is where
// images are looked for. Throws TemplateError.
Template parseTemplate(const QString& text, const QString& path);
// Reads the file (UTF-8). Throws TemplateError.
Template readTemplate(const QString& path);

// A text with {fields}: "{{" and "}}" stand for braces. Throws TemplateError
// (with file and line) for an unclosed brace or an unknown function.
Text parseText(const QString& text, const QString& file, int line);

} // namespace report
