/*
 * Prepares a report run from a template: binds parameter values and names into the query, refuses
 * anything but one select, reads the rows read-only and keeps the rows that match the selection
 * formula. It then turns every field name in the template into a column index and loads the
 * template's images. Binding has to follow reading, because columnOf looks names up in the rows
 * just read. During layout, ReportRun's format, parameter and holds are called for each cell:
 * format turns a value into text by its type and the segment's format, and holds tests a condition
 * on a row. Every failure becomes a TemplateError that carries the template's path and the line to
 * blame.
 */
#include "ReportRun.h"

#include "SelectionFormula.h"
#include "platform/Locale.h"
#include "platform/db/CellValue.h"
#include "platform/db/Connection.h"
#include "platform/db/dialect/Lexer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace report {

namespace {

// The whole name is tried first, then the part after the last dot: "Orders.Total" falls back to
// "Total". Returns -1 when neither is a field.
int columnOf(const db::Recordset& rows, const QString& name) {
    const int whole = rows.fieldIndex(name);
    if (whole >= 0)
        return whole;
    // {Table.column}: the rows name the column alone.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? -1 : rows.fieldIndex(name.mid(dot + 1));
}

// An exact key wins. Otherwise the first key equal regardless of case is taken, in the hash's own
// order, and a key that is not found gives a default-constructed value with found false.
template <typename Value>
Value lookup(const QHash<QString, Value>& values, const QString& key, bool* found) {
    *found = true;
    if (const auto exact = values.constFind(key); exact != values.constEnd())
        return exact.value();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    *found = false;
    return {};
}

// what goes before the name in the message, as in "the group {Region} is not a column of the
// query's rows".
int boundColumn(const ReportRun& run, const QString& name, int line, const QString& what) {
    const int column = columnOf(run.rows, name);
    if (column < 0)
        throw TemplateError(
            run.tpl.path, line,
            QStringLiteral("%1{%2} is not a column of the query's rows").arg(what, name));
    return column;
}

// Unset conditions bind nothing; a condition comparing two fields binds both columns.
void bindCondition(const ReportRun& run, Condition& c, int line) {
    if (!c.isSet())
        return;
    c.column = boundColumn(run, c.field, line, QString());
    if (c.operand == Condition::Operand::Field)
        c.valueColumn = boundColumn(run, c.value, line, QString());
}

// The column indexes are written into the run's own copy of the template. A parameter is only
// checked to exist here; its value is read when it is drawn. Group columns are cleared before they
// are filled, so binding again does not add duplicates.
void bindFields(ReportRun& run) {
    for (QList<Element>* band : run.tpl.allBands())
        for (Element& e : *band) {
            bindCondition(run, e.style.colorWhen, e.line);
            for (Text& cell : e.cells)
                for (Segment& s : cell) {
                    switch (s.kind) {
                    case Segment::Kind::Field:
                    case Segment::Kind::Sum:
                    case Segment::Kind::Average:
                    case Segment::Kind::Minimum:
                    case Segment::Kind::Maximum:
                        s.column = boundColumn(run, s.text, e.line, QString());
                        break;
                    case Segment::Kind::Choice:
                        bindCondition(run, s.condition, e.line);
                        break;
                    case Segment::Kind::Parameter: {
                        bool found = false;
                        lookup(run.settings.parameters, QStringLiteral("{?%1}").arg(s.text),
                               &found);
                        if (!found)
                            throw TemplateError(run.tpl.path, e.line,
                                                QStringLiteral("no value for {?%1}").arg(s.text));
                        break;
                    }
                    default:
                        break;
                    }
                }
        }
    for (Group& g : run.tpl.groups) {
        g.columns.clear();
        for (const QString& field : g.fields)
            g.columns << boundColumn(run, field, g.line, QStringLiteral("the group "));
    }
}

void loadImages(ReportRun& run) {
    // Image paths are taken relative to the template's folder; each file is read once even when
    // several elements use it.
    const QDir dir = QFileInfo(run.tpl.path).absoluteDir();
    for (const QList<Element>* band : run.tpl.allBands())
        for (const Element& e : *band) {
            if (e.kind != Element::Kind::Image || run.images.contains(e.file))
                continue;
            QImage image(dir.filePath(e.file));
            if (image.isNull())
                throw TemplateError(run.tpl.path, e.line,
                                    QStringLiteral("the image %1 cannot be read").arg(e.file));
            run.images.insert(e.file, image);
        }
}

} // namespace

// A null value gives empty text. Dates and date-times show only the date, in the segment's own
// pattern when it is a Date format with a pattern and in the run's pattern otherwise. Booleans
// give Yes or No.
QString ReportRun::format(const QVariant& value, Segment::Format f, const QString& pattern) const {
    if (db::cell::isNull(value))
        return {};
    const QLocale& loc = settings.locale;
    const QString dates =
        f == Segment::Format::Date && !pattern.isEmpty() ? pattern : settings.datePattern;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return Locale::formatDate(value.toDate(), dates, loc);
    case QMetaType::QDateTime:
        return Locale::formatDate(value.toDateTime().date(), dates, loc);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    default:
        break;
    }
    const bool number = db::cell::classOf(value) == db::cell::Class::Number;
    if (number && f == Segment::Format::Currency)
        return loc.toCurrencyString(db::cell::number(value));
    if (number && f == Segment::Format::Number) {
        // "0", "0.00", "#,##0.0": the decimals after the point, grouping
        // where the pattern has a comma.
        const int point = pattern.indexOf(QLatin1Char('.'));
        // The decimals are the characters after the point: "0.00" has its point at 1 of 4, so 4 −
        // 1 − 1 = 2. "#,##0.0" gives 1 decimal with grouping, "0" gives 0, and an empty pattern
        // gives 2.
        const int decimals = pattern.isEmpty() ? 2
                             : point < 0       ? 0
                                               : int(pattern.size()) - point - 1;
        QLocale plain = loc;
        if (!pattern.contains(QLatin1Char(',')))
            plain.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
        return plain.toString(db::cell::number(value), 'f', decimals);
    }
    // Date-formatted text is read as a date when its first ten characters are yyyy-mm-dd;
    // otherwise it is shown as the text itself.
    if (f == Segment::Format::Date && value.metaType().id() == QMetaType::QString) {
        const QDate d = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (d.isValid())
            return Locale::formatDate(d, dates, loc);
    }
    return value.toString();
}

QString ReportRun::parameter(const QString& name) const {
    bool found = false;
    const QVariant v = lookup(settings.parameters, QStringLiteral("{?%1}").arg(name), &found);
    return format(v, Segment::Format::Plain);
}

namespace {

// A value as a condition compares it: a number, a date, or text.
QVariant comparable(const QVariant& v) {
    if (db::cell::isNull(v))
        return QString();
    if (db::cell::classOf(v) == db::cell::Class::Number)
        return db::cell::number(v);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v;
    const QString text = v.toString();
    if (text.size() >= 10) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return text;
}

} // namespace

bool ReportRun::holds(const Condition& c, int row) const {
    // Without a row (-1), the left side is empty.
    const QVariant left = comparable(row >= 0 ? value(row, c.column) : QVariant());
    QVariant right;
    switch (c.operand) {
    case Condition::Operand::Field:
        right = comparable(row >= 0 ? value(row, c.valueColumn) : QVariant());
        break;
    case Condition::Operand::Number:
        right = c.value.toDouble();
        break;
    case Condition::Operand::Today:
        right = settings.printDate;
        break;
    case Condition::Operand::Text:
        right = comparable(c.value);
        break;
    }
    // An empty value is not before or after anything: an item with no return
    // date is not overdue.
    const bool emptyLeft = left.metaType().id() == QMetaType::QString && left.toString().isEmpty();
    const bool emptyRight =
        right.metaType().id() == QMetaType::QString && right.toString().isEmpty();
    int order = 0;
    bool ordered = true;
    // Two empty sides are equal. One empty side is unordered, so only NotEqual holds.
    if (emptyLeft || emptyRight) {
        ordered = emptyLeft == emptyRight;
        order = ordered ? 0 : 1;
    } else if (left.metaType().id() == QMetaType::Double &&
               right.metaType().id() == QMetaType::Double) {
        const double a = left.toDouble(), b = right.toDouble();
        order = a < b ? -1 : a > b ? 1 : 0;
    } else if (left.metaType().id() == QMetaType::QDate &&
               right.metaType().id() == QMetaType::QDate) {
        const QDate a = left.toDate(), b = right.toDate();
        order = a < b ? -1 : a > b ? 1 : 0;
    } else {
        // Sides of different types, such as a date against a number, compare as text regardless of
        // case.
        order = left.toString().compare(right.toString(), Qt::CaseInsensitive);
        order = order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    switch (c.op) {
    case Condition::Op::Equal:
        return ordered && order == 0;
    case Condition::Op::NotEqual:
        return !ordered || order != 0;
    case Condition::Op::Less:
        return ordered && order < 0;
    case Condition::Op::LessOrEqual:
        return ordered && order <= 0;
    case Condition::Op::Greater:
        return ordered && order > 0;
    case Condition::Op::GreaterOrEqual:
        return ordered && order >= 0;
    }
    return false;
}

QString queryText(const Template& tpl, const RunSettings& settings, QVariantList* params) {
    // A mark is {?name} for a parameter or {@name} for a name, with spaces inside the braces
    // ignored.
    static const QRegularExpression mark(QStringLiteral("\\{([?@])\\s*([^{}]+?)\\s*\\}"));
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QString out;
    int from = 0;
    for (auto it = mark.globalMatch(tpl.query); it.hasNext();) {
        const auto m = it.next();
        out += tpl.query.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        bool found = false;
        const QString name = m.captured(2);
        // Each {?name} becomes a positional ? with its value appended to params in the order of
        // the text, so a parameter used twice is bound twice: "id = {? Id }" becomes "id = ?" plus
        // the value of {?Id}.
        if (m.captured(1) == QLatin1String("?")) {
            const QVariant value =
                lookup(settings.parameters, QStringLiteral("{?%1}").arg(name), &found);
            if (!found)
                throw TemplateError(tpl.path, tpl.queryLine,
                                    QStringLiteral("no value for {?%1}").arg(name));
            *params << value;
            out += QLatin1Char('?');
        } else {
            const QString value = lookup(settings.names, QLatin1Char('@') + name, &found);
            if (!found)
                throw TemplateError(tpl.path, tpl.queryLine,
                                    QStringLiteral("unknown name {@%1}").arg(name));
            // A name's value goes into the SQL text itself, so it has to be a plain identifier: a
            // letter or underscore, then letters, digits or underscores.
            if (!identifier.match(value).hasMatch())
                throw TemplateError(tpl.path, tpl.queryLine,
                                    QStringLiteral("{@%1} is not a name: \"%2\"").arg(name, value));
            out += value;
        }
    }
    out += tpl.query.mid(from);
    return out;
}

namespace {

// A report only reads: its query is one select, and any other text is refused
// before it reaches the database (the run itself is read-only as well).
void checkOneSelect(const Template& tpl, const QString& sql) {
    auto refuse = [&](const QString& why) { throw TemplateError(tpl.path, tpl.queryLine, why); };
    db::dialect::Tokens tokens;
    try {
        tokens = db::dialect::tokenize(sql);
    } catch (const db::DbError& e) {
        refuse(QStringLiteral("the query cannot be read: %1").arg(e.description()));
    }
    // Trailing semicolons are allowed and dropped. Any semicolon left after that means more than
    // one statement, and the first token has to be select.
    while (!tokens.isEmpty() && tokens.last().isSymbol(";"))
        tokens.removeLast();
    if (tokens.isEmpty())
        refuse(QStringLiteral("the query is empty"));
    if (!tokens.first().isWord("select"))
        refuse(QStringLiteral("a report's query must be one select statement; this one starts "
                              "with \"%1\"")
                   .arg(tokens.first().text));
    for (const db::dialect::Token& token : tokens)
        if (token.isSymbol(";"))
            refuse(QStringLiteral("a report's query must be one select statement; this one "
                                  "holds several statements"));
}

} // namespace

namespace {

// The rows of a template's query (or of a list prompt's, named so in
// messages), run read-only with its values bound.
db::Recordset readRows(const Template& tpl, db::Connection& conn, const RunSettings& settings,
                       const QString& what) {
    QVariantList params;
    const QString sql = queryText(tpl, settings, &params);
    checkOneSelect(tpl, sql);
    try {
        db::ExecOutcome outcome = conn.runReadOnly(sql, params);
        // A statement that yields no result set is refused as a report source.
        if (!outcome.rows)
            throw TemplateError(tpl.path, tpl.queryLine,
                                QStringLiteral("%1 returns no rows to report").arg(what));
        db::Recordset rows(outcome.rows, &conn);
        rows.detach();
        return rows;
    } catch (const db::DbError& e) {
        // Database errors are reported at the query's line in the template.
        throw TemplateError(tpl.path, tpl.queryLine,
                            QStringLiteral("%1 failed: %2").arg(what, e.description()));
    }
}

} // namespace

db::Recordset listRows(const Template& tpl, const Prompt& prompt, db::Connection& conn,
                       const RunSettings& settings) {
    // Only the path, the query and the prompt's line are filled, so errors from the list's query
    // point at the prompt.
    Template list;
    list.path = tpl.path;
    list.query = prompt.listQuery;
    list.queryLine = prompt.line;
    return readRows(list, conn, settings, QStringLiteral("the list's query"));
}

ReportRun runTemplate(const Template& tpl, db::Connection& conn, const RunSettings& settings) {
    ReportRun run;
    run.tpl = tpl;
    run.settings = settings;
    // The formula is created before the rows are read and bound to their columns afterwards; it
    // matches on each row's display text, and selected keeps the indexes of the rows that match.
    SelectionFormula formula(settings.selectionFormula);
    run.rows = readRows(tpl, conn, settings, QStringLiteral("the query"));
    formula.bind([&](const QString& field) { return columnOf(run.rows, field); });
    const int count = run.rows.recordCount();
    run.selected.reserve(count);
    for (int r = 0; r < count; ++r)
        if (formula.matches([&](int c) { return db::cell::displayText(run.rows.valueAt(r, c)); }))
            run.selected << r;
    bindFields(run);
    loadImages(run);
    return run;
}

} // namespace report
