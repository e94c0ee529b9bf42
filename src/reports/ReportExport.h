#pragma once

#include "CsvExport.h"
#include "XlsxWriter.h"
#include "platform/db/Field.h"

#include <QString>

class ReportTableModel;
namespace ui {
class Progress;
}

// A grid report saved as the file the user named: a workbook (.xlsx) with
// typed cells, or else the comma-separated file.
namespace ReportExport {

// The workbook cell kind of a column of that type; currency: shown as money
// whatever its type.
XlsxWriter::Kind kindOf(db::FieldType type, bool currency);

// Dates in the program's date pattern, money in the user's currency.
XlsxWriter::Style workbookStyle();

// The save dialog's choices, the comma-separated file first.
QString fileFilter();

// Whether the file the user named is a workbook (.xlsx, in any case); any
// other name gets comma-separated text.
bool isWorkbook(const QString& path);

// A table in the two forms a file takes: typed cells for a workbook, the
// texts the screen shows for a comma-separated file.
struct Sheet {
    XlsxWriter::Table workbook;
    CsvExport::Table text;
    QString sheetName;
};

// Writes the sheet as the file the user named: false when the user stopped
// it through progress, and then nothing was written. Throws AppError (75)
// when the file cannot be written.
bool save(const QString& path, const Sheet& sheet, ui::Progress* progress = nullptr);

// Writes the rows the grid shows, in its order; false when the user stopped
// it through progress, and then nothing was written. Throws AppError (75)
// when the file cannot be written.
bool save(const QString& path, const ReportTableModel& model, const QString& sheetName,
          ui::Progress* progress = nullptr);

} // namespace ReportExport
