#pragma once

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

// Writes the rows the grid shows, in its order; false when the user stopped
// it through progress, and then nothing was written. Throws AppError (75)
// when the file cannot be written.
bool save(const QString& path, const ReportTableModel& model, const QString& sheetName,
          ui::Progress* progress = nullptr);

} // namespace ReportExport
