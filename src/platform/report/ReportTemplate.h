#pragma once

#include <QHash>
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A report template: a plain UTF-8 text file (extension .rpt) that names a
// title, a query and the bands of the printed page. The format is described
// in README.md ("Report templates"). Parsing checks everything that can be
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
    };
    enum class Format { Plain, Date, Currency, Number };
    Kind kind = Kind::Literal;
    QString text; // literal text, field or parameter name
    Format format = Format::Plain;
    int column = -1; // the field's column in the rows, once bound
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
};

// One line of a band.
struct Element {
    enum class Kind { Text, Row, Rule, Space, Image };
    Kind kind = Kind::Text;
    Style style;
    QList<Text> cells;     // Text: one; Row: one per column
    QList<Column> columns; // Row: the columns in force
    double amount = 0;     // Rule: thickness, Space: height (points); Image: height (mm)
    QString file;          // Image: beside the template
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

struct Template {
    QString path; // the file it was read from
    QString title;
    QString query;
    int queryLine = 0;
    QString group; // field that groups the detail rows; empty: no groups
    int groupLine = 0;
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
};

// Reads a template from its text; path names it in messages and is where
// images are looked for. Throws TemplateError.
Template parseTemplate(const QString& text, const QString& path);
// Reads the file (UTF-8). Throws TemplateError.
Template readTemplate(const QString& path);

// A text with {fields}: "{{" and "}}" stand for braces. Throws TemplateError
// (with file and line) for an unclosed brace or an unknown function.
Text parseText(const QString& text, const QString& file, int line);

} // namespace report
