/*
 * Saves a grid report to the file the user named, choosing the form from its extension. An .xlsx
 * name, in any case, gives a workbook through XlsxWriter; any other name gives comma-separated
 * text through CsvExport. kindOf and workbookStyle give the workbook its cell kinds and its date
 * and money formats. The model overload builds an XlsxWriter::Table whose cells are read from the
 * model's row set as the writer asks for them.
 */
#include "ReportExport.h"

#include "CsvExport.h"
#include "ReportTableModel.h"
#include "XlsxWriter.h"
#include "core/AppState.h"
#include "core/Localizing.h"
#include "platform/Locale.h"
#include "platform/db/Recordset.h"

#include <QFileInfo>

namespace ReportExport {

// The currency flag is checked first, so a column marked as money becomes Money whatever its type;
// any type not listed falls to Text.
XlsxWriter::Kind kindOf(db::FieldType type, bool currency) {
    using db::FieldType;
    using XlsxWriter::Kind;
    if (currency)
        return Kind::Money;
    switch (type) {
    case FieldType::Boolean:
        return Kind::Boolean;
    case FieldType::TinyInt:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return Kind::Integer;
    case FieldType::Double:
    case FieldType::Numeric:
        return Kind::Number;
    case FieldType::Currency:
        return Kind::Money;
    case FieldType::Date:
        return Kind::Date;
    case FieldType::DateTime:
        return Kind::DateTime;
    case FieldType::LongVarChar:
        return Kind::LongText;
    default:
        return Kind::Text;
    }
}

XlsxWriter::Style workbookStyle() {
    XlsxWriter::Style style;
    style.locale = Locale::userLocale();
    style.datePattern = appState().gDateFormat;
    if (style.datePattern.isEmpty())
        style.datePattern = Localizing::DateFormatFor(0);
    return style;
}

QString fileFilter() {
    return QStringLiteral("Delimited text files(*.csv);;Excel workbooks(*.xlsx);;All Files (*)");
}

bool isWorkbook(const QString& path) {
    // suffix() is the text after the last dot, so "a.XLSX" is a workbook, while "a.xlsx.csv" or a
    // name with no dot is not.
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

bool save(const QString& path, const Sheet& sheet, ui::Progress* progress) {
    if (isWorkbook(path))
        return XlsxWriter::save(path, sheet.workbook, sheet.sheetName, workbookStyle(), progress);
    return CsvExport::save(path, sheet.text, progress);
}

bool save(const QString& path, const ReportTableModel& model, const QString& sheetName,
          ui::Progress* progress) {
    if (!isWorkbook(path))
        return CsvExport::save(path, model, progress);
    XlsxWriter::Table table;
    for (int c = 0; c < model.columnCount(); ++c)
        table.columns.append(
            {model.column(c).caption, kindOf(model.column(c).type, model.column(c).currency)});
    table.rows = model.rowCount();
    const db::Recordset* rows = model.recordset();
    // The lambda keeps only the row set pointer, so the row set must stay open until save returns;
    // cells pass raw values, so the workbook keeps their types.
    table.value = [rows](int r, int c) { return rows->valueAt(r, c); };
    return XlsxWriter::save(path, table, sheetName, workbookStyle(), progress);
}

} // namespace ReportExport
