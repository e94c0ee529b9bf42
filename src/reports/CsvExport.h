#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
class ReportTableModel;
namespace ui {
class Progress;
}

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

// Writes the whole file to out; false when the user stopped it through
// progress (one step per row), out then holding part of it.
bool write(QIODevice& out, const Table& table, ui::Progress* progress = nullptr);
bool write(QIODevice& out, const ReportTableModel& model, ui::Progress* progress = nullptr);

// Writes the file at path, replacing it only once it is complete: false when
// the user stopped it, and then nothing was written. Throws AppError (75,
// path/file access error) when it cannot be written.
bool save(const QString& path, const Table& table, ui::Progress* progress = nullptr);
bool save(const QString& path, const ReportTableModel& model, ui::Progress* progress = nullptr);

} // namespace CsvExport
