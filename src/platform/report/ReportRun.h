#pragma once

#include "ReportTemplate.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

// A template run against the database: its rows, limited by a record
// selection formula, with every field of the bands tied to a column. This is
// what the layout draws, the preview shows and the CSV export writes.
namespace report {

struct RunSettings {
    // Values of the parameters, by name as the template writes them
    // ("{?asset_ctag}"); compared without regard to case. They are bound to
    // the query as values (a date as a date, a number as a number), never
    // pasted into its text.
    QHash<QString, QVariant> parameters;
    // Names the query may use as {@name}, such as the user's segregate as the
    // owner of the host tables; only plain identifiers are accepted.
    QHash<QString, QString> names;
    QString selectionFormula; // empty: every row
    QString datePattern = QStringLiteral("m/d/yyyy");
    QLocale locale;
    QDate printDate;
};

struct ReportRun {
    Template tpl;
    RunSettings settings;
    db::Recordset rows;
    QList<int> selected;           // rows of `rows` that passed the formula, in order
    QHash<QString, QImage> images; // by file name as the template writes it

    int rowCount() const { return int(selected.size()); }
    QVariant value(int selectedRow, int column) const {
        return rows.valueAt(selected.at(selectedRow), column);
    }
    // A value as the report shows it: dates with the date pattern, currency
    // with the locale's symbol, numbers as the locale writes them.
    QString format(const QVariant& value, Segment::Format format,
                   const QString& pattern = QString()) const;
    QString parameter(const QString& name) const;
    // Whether the condition holds for a row (-1: no row, where fields are empty).
    bool holds(const Condition& condition, int selectedRow) const;
};

// Runs the template's query on the connection (the user's own, so that the
// host's rights hold), applies the formula and binds the fields. Throws
// TemplateError for a field the rows lack (in a band, a group, a condition), a missing image or a
// failed query (with the database's message), FormulaError for a formula that cannot be read or
// names a field the rows lack.
ReportRun runTemplate(const Template& tpl, db::Connection& conn, const RunSettings& settings);

// The rows of a list prompt's query, run read-only as the report's own query
// is, with {@name}s put in. Throws TemplateError naming the prompt's line.
db::Recordset listRows(const Template& tpl, const Prompt& prompt, db::Connection& conn,
                       const RunSettings& settings);

// The query's text with {@name}s put in and {?name}s turned into "?", and the
// values to bind, in order. Throws TemplateError.
QString queryText(const Template& tpl, const RunSettings& settings, QVariantList* params);

} // namespace report
