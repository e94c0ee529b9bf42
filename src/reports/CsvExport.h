#pragma once

#include <QString>
#include <QStringList>
#include <functional>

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

// Any table: its captions, and its cells as text.
struct Table {
    QStringList captions;
    int rows = 0;
    std::function<QString(int row, int column)> text;
};

// Writes the whole file to out.
void write(QIODevice& out, const Table& table);
void write(QIODevice& out, const ReportTableModel& model);

// Writes the file at path, replacing it only once it is complete. Throws
// AppError (75, path/file access error) when it cannot be written.
void save(const QString& path, const Table& table);
void save(const QString& path, const ReportTableModel& model);

} // namespace CsvExport
