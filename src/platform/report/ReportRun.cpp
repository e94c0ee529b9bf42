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

int columnOf(const db::Recordset& rows, const QString& name) {
    const int whole = rows.fieldIndex(name);
    if (whole >= 0)
        return whole;
    // {Table.column}: the rows name the column alone.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? -1 : rows.fieldIndex(name.mid(dot + 1));
}

QString lookup(const QHash<QString, QString>& values, const QString& key, bool* found) {
    *found = true;
    if (const auto exact = values.constFind(key); exact != values.constEnd())
        return exact.value();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            *found = true;
            return it.value();
        }
    *found = false;
    return {};
}

void bindFields(ReportRun& run) {
    for (auto& band : run.tpl.bands)
        for (Element& e : band)
            for (Text& cell : e.cells)
                for (Segment& s : cell) {
                    if (s.kind == Segment::Kind::Field || s.kind == Segment::Kind::Sum) {
                        s.column = columnOf(run.rows, s.text);
                        if (s.column < 0)
                            throw TemplateError(run.tpl.path, e.line,
                                                QStringLiteral("{%1} is not a column of the "
                                                               "query's rows")
                                                    .arg(s.text));
                    } else if (s.kind == Segment::Kind::Parameter) {
                        bool found = false;
                        lookup(run.settings.parameters, QStringLiteral("{?%1}").arg(s.text),
                               &found);
                        if (!found)
                            throw TemplateError(run.tpl.path, e.line,
                                                QStringLiteral("no value for {?%1}").arg(s.text));
                    }
                }
    if (!run.tpl.group.isEmpty()) {
        run.groupColumn = columnOf(run.rows, run.tpl.group);
        if (run.groupColumn < 0)
            throw TemplateError(run.tpl.path, run.tpl.groupLine,
                                QStringLiteral("the group {%1} is not a column of the query's rows")
                                    .arg(run.tpl.group));
    }
}

void loadImages(ReportRun& run) {
    const QDir dir = QFileInfo(run.tpl.path).absoluteDir();
    for (const auto& band : run.tpl.bands)
        for (const Element& e : band) {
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

QString ReportRun::format(const QVariant& value, Segment::Format f) const {
    if (db::cell::isNull(value))
        return {};
    const QLocale& loc = settings.locale;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return Locale::formatDate(value.toDate(), settings.datePattern, loc);
    case QMetaType::QDateTime:
        return Locale::formatDate(value.toDateTime().date(), settings.datePattern, loc);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    default:
        break;
    }
    const bool number = db::cell::classOf(value) == db::cell::Class::Number;
    if (number && f == Segment::Format::Currency)
        return loc.toCurrencyString(db::cell::number(value));
    if (number && f == Segment::Format::Number)
        return loc.toString(db::cell::number(value), 'f', 2);
    if (f == Segment::Format::Date && value.metaType().id() == QMetaType::QString) {
        const QDate d = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (d.isValid())
            return Locale::formatDate(d, settings.datePattern, loc);
    }
    return value.toString();
}

QString ReportRun::parameter(const QString& name) const {
    bool found = false;
    return lookup(settings.parameters, QStringLiteral("{?%1}").arg(name), &found);
}

QString queryText(const Template& tpl, const RunSettings& settings, QVariantList* params) {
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
        if (m.captured(1) == QLatin1String("?")) {
            const QString value =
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

ReportRun runTemplate(const Template& tpl, db::Connection& conn, const RunSettings& settings) {
    ReportRun run;
    run.tpl = tpl;
    run.settings = settings;
    SelectionFormula formula(settings.selectionFormula);
    QVariantList params;
    const QString sql = queryText(tpl, settings, &params);
    checkOneSelect(tpl, sql);
    try {
        db::ExecOutcome outcome = conn.runReadOnly(sql, params);
        if (!outcome.rows)
            throw TemplateError(tpl.path, tpl.queryLine,
                                QStringLiteral("the query returns no rows to report"));
        run.rows = db::Recordset(outcome.rows, &conn);
        run.rows.detach();
    } catch (const db::DbError& e) {
        throw TemplateError(tpl.path, tpl.queryLine,
                            QStringLiteral("the query failed: %1").arg(e.description()));
    }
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
