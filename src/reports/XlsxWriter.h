#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace ui {
class Progress;
}

// Spreadsheet workbooks (.xlsx) of one table on one sheet, with typed cells:
// dates as dates in the program's date pattern, money as numbers in the
// locale's currency format, numbers as numbers, long text wrapped. The caption
// row is frozen and carries the filter buttons. Text is written exactly as
// held, except that a line break is one line feed (what a spreadsheet cell
// holds) and text beyond a cell's 32,767 characters is cut.
namespace XlsxWriter {

enum class Kind {
    Text,
    LongText,
    Number,
    Integer,
    Decimal,
    Money,
    Percent,
    Date,
    DateTime,
    Boolean
};

struct Column {
    QString caption;
    Kind kind = Kind::Text;
};

// A table read one cell at a time, so that a large one is never copied.
// Null cells stay empty; a value that does not fit its column's kind is
// written as text.
struct Table {
    QVector<Column> columns;
    int rows = 0;
    std::function<QVariant(int row, int column)> value;
    // Lines of text above the table (who reviewed it, when), a blank row
    // between them and the captions.
    QStringList heading = {};
};

struct Style {
    QLocale locale;      // currency symbol and its side
    QString datePattern; // "mm/dd/yyyy", "d mmm yyyy", ... (lower case)
};

// The number format of money cells for the locale: the symbol on the side the
// locale writes it, two decimals, thousands grouped.
QString currencyFormat(const QLocale& locale);

// Writes the workbook at path, replacing it only once it is complete, with
// the permissions of any file the user saves. False when the user stopped it
// through progress (one step per row): then nothing was written. Throws
// AppError (75, path/file access error) when it cannot be written, and when
// the table has more rows than a sheet holds.
bool save(const QString& path, const Table& table, const QString& sheetName, const Style& style,
          ui::Progress* progress = nullptr);

} // namespace XlsxWriter
