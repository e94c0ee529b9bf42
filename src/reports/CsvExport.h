#pragma once

#include <QString>

class QIODevice;
class ReportTableModel;

// Comma-separated files of a grid report, as spreadsheets read them: UTF-8
// (with the byte-order mark Excel needs to see it is UTF-8), a first line of
// the column captions, one line per row the grid shows in the grid's order,
// lines ended by CR LF, every value in double quotes with a double quote inside
// it written twice; line breaks inside a value stay inside its quotes. Values
// are written as the grid shows them, except that long text keeps its lines.
namespace CsvExport {

// One value as the file holds it.
QString quoted(const QString& value);

// Writes the whole file to out.
void write(QIODevice& out, const ReportTableModel& model);

// Writes the file at path, replacing it only once it is complete. Throws
// AppError (75, path/file access error) when it cannot be written.
void save(const QString& path, const ReportTableModel& model);

} // namespace CsvExport
