/*
 * Writes a Table to a one-sheet xlsx workbook through libxlsxwriter and places it at the user's
 * path. save checks the row limit and has the library write in constant-memory mode to a temporary
 * file beside the target. It then copies that file into a QSaveFile and commits it. writeSheet
 * sets a format and width for each column, then writes heading lines, captions and data rows in
 * increasing row order, asking progress before each data row. Book owns the lxw_workbook and
 * closes it once, and each library or file failure throws AppError through fail.
 */
#include "XlsxWriter.h"

#include "core/AppError.h"
#include "platform/db/CellValue.h"
#include "platform/ui/Progress.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <xlsxwriter.h>

namespace XlsxWriter {
namespace {

constexpr qint32 kFileAccessError = 75;
// The xlsx row limit for one sheet, which must hold the heading rows and the caption row as well
// as the data.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCellText = 32767;
// Text columns are sized from at most this many leading rows, so a long table is not read in full
// twice.
constexpr int kSampleRows = 100;
constexpr double kLongTextWidth = 50;
constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 60;

[[noreturn]] void fail(const QString& path, const QString& why) {
    throw AppError(kFileAccessError,
                   QStringLiteral("Path/File access error: ") + path + QStringLiteral(": ") + why);
}

void check(lxw_error error, const QString& path) {
    if (error != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(error)));
}

QByteArray cellText(const QString& text) {
    QString out = text;
    // Line breaks become a bare LF, e.g. "a\r\nb\rc" becomes "a\nb\nc".
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (out.size() > kMaxCellText) {
        out.truncate(kMaxCellText);
        // A cut between a surrogate pair would leave half a character, which UTF-8 cannot encode,
        // so that half is dropped too.
        if (out.back().isHighSurrogate())
            out.chop(1);
    }
    return out.toUtf8();
}

// Sheet names are at most 31 characters, without []:*?/\ and not empty.
QByteArray sheetTitle(const QString& name) {
    QString title;
    for (QChar ch : name)
        title += QStringLiteral("[]:*?/\\").contains(ch) || ch < QLatin1Char(' ') ? QLatin1Char(' ')
                                                                                  : ch;
    // Trimming after the 31-character cut drops spaces the cut left at the end; for example,
    // "Q1/Q2 [draft]" becomes "Q1 Q2  draft".
    title = title.trimmed().left(31).trimmed();
    if (title.startsWith(QLatin1Char('\'')))
        title.remove(0, 1);
    return (title.isEmpty() ? QStringLiteral("Sheet1") : title).toUtf8();
}

lxw_datetime excelMoment(const QDate& date, const QTime& time = QTime(0, 0)) {
    // Milliseconds become the fractional part of the seconds, so 10:15:30.250 gives second 30.25.
    return lxw_datetime{date.year(), date.month(),  date.day(),
                        time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

QString plain(const QVariant& value) {
    return db::cell::classOf(value) == db::cell::Class::Text ? db::cell::text(value)
                                                             : value.toString();
}

bool isNumberKind(Kind kind) {
    switch (kind) {
    case Kind::Number:
    case Kind::Integer:
    case Kind::Decimal:
    case Kind::Money:
    case Kind::Percent:
        return true;
    default:
        return false;
    }
}

// The workbook under construction; closes (and so writes) it once.
class Book {
public:
    Book(const QString& target, const QString& path) : mPath(path) {
        QByteArray tmpdir = QFile::encodeName(QFileInfo(target).absolutePath());
        lxw_workbook_options options{};
        // In constant-memory mode rows must be written in increasing order and cannot be
        // revisited. The library's own temporary files go in the target's folder.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir.data();
        mBook = workbook_new_opt(QFile::encodeName(target).constData(), &options);
        if (!mBook)
            fail(path, QStringLiteral("the workbook could not be made"));
    }
    ~Book() {
        // A workbook not closed through close(), as when the user stops or a write throws, is
        // closed here. It writes only the temporary file, which save discards.
        if (mBook)
            workbook_close(mBook);
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    lxw_workbook* get() const { return mBook; }
    lxw_format* format(const QString& numberFormat, bool bold = false, bool wrap = false) {
        // Every call adds a new format to the workbook; an empty numberFormat leaves the library's
        // default format.
        lxw_format* f = workbook_add_format(mBook);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        if (bold)
            format_set_bold(f);
        if (wrap) {
            format_set_text_wrap(f);
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        }
        return f;
    }
    void close() {
        lxw_workbook* book = mBook;
        // mBook is cleared before the result is checked, so when check throws, the destructor does
        // not close the workbook a second time.
        mBook = nullptr;
        check(workbook_close(book), mPath);
    }

private:
    lxw_workbook* mBook = nullptr;
    QString mPath;
};

struct ColumnFormats {
    lxw_format* cell = nullptr;
    lxw_format* text = nullptr; // a value that does not fit the kind
};

// An empty result means the library's default format. Date kinds use the style's pattern or
// yyyy-mm-dd, and DateTime appends " hh:mm".
QString numberFormatOf(Kind kind, const Style& style) {
    switch (kind) {
    case Kind::Integer:
        return QStringLiteral("0");
    case Kind::Decimal:
        return QStringLiteral("0.0");
    case Kind::Money:
        return currencyFormat(style.locale);
    case Kind::Percent:
        return QStringLiteral("0.0%");
    case Kind::Date:
        return style.datePattern.isEmpty() ? QStringLiteral("yyyy-mm-dd") : style.datePattern;
    case Kind::DateTime:
        return (style.datePattern.isEmpty() ? QStringLiteral("yyyy-mm-dd") : style.datePattern) +
               QStringLiteral(" hh:mm");
    default:
        return QString();
    }
}

double widthOf(const Table& table, int c) {
    const Column& column = table.columns.at(c);
    if (column.kind == Kind::LongText)
        return kLongTextWidth;
    qsizetype widest = column.caption.size();
    if (column.kind == Kind::Text) {
        for (int r = 0; r < std::min(table.rows, kSampleRows); ++r)
            widest = std::max(widest, plain(table.value(r, c)).size());
    } else {
        widest = std::max<qsizetype>(widest, 12);
    }
    // For example, a Text caption "Serial" with values of at most 10 characters gives 10 + 2 = 12.
    // A non-text column gets at least 14, and every width lands within 8 to 60.
    return std::clamp(double(widest) + 2, kMinWidth, kMaxWidth);
}

void writeCell(lxw_worksheet* sheet, int row, int c, const QVariant& value, Kind kind,
               const ColumnFormats& f, const QString& path) {
    if (db::cell::isNull(value))
        return;
    lxw_error error = LXW_NO_ERROR;
    const lxw_row_t r = lxw_row_t(row);
    const lxw_col_t col = lxw_col_t(c);
    // A value is written in the column's kind only when its type fits that kind; otherwise it goes
    // in as text with the plain format, e.g. "n/a" in a Money column. LongText keeps its wrapping
    // format.
    const bool number = db::cell::classOf(value) == db::cell::Class::Number;
    if (isNumberKind(kind) && number) {
        error = worksheet_write_number(sheet, r, col, db::cell::number(value), f.cell);
    } else if ((kind == Kind::Date || kind == Kind::DateTime) &&
               (value.metaType().id() == QMetaType::QDate ||
                value.metaType().id() == QMetaType::QDateTime)) {
        const QDateTime moment = value.metaType().id() == QMetaType::QDate
                                     ? QDateTime(value.toDate(), QTime(0, 0))
                                     : value.toDateTime();
        lxw_datetime at = excelMoment(moment.date(), moment.time());
        error = worksheet_write_datetime(sheet, r, col, &at, f.cell);
    } else if (kind == Kind::Boolean && value.metaType().id() == QMetaType::Bool) {
        error = worksheet_write_boolean(sheet, r, col, value.toBool() ? 1 : 0, f.cell);
    } else {
        const QByteArray text = cellText(plain(value));
        error = worksheet_write_string(sheet, r, col, text.constData(),
                                       kind == Kind::LongText ? f.cell : f.text);
    }
    check(error, path);
}

// The rows above the captions.
int headingRows(const Table& table) {
    // These are the heading lines plus one blank row; e.g. two heading lines put the captions at
    // row 3 and the first data row at row 4, counting from 0.
    return table.heading.isEmpty() ? 0 : int(table.heading.size()) + 1;
}

// False when the user stopped it.
bool writeSheet(Book& book, const Table& table, const QString& sheetName, const Style& style,
                const QString& path, ui::Progress* progress) {
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetTitle(sheetName).constData());
    if (!sheet)
        fail(path, QStringLiteral("the sheet could not be added"));
    const int columns = int(table.columns.size());
    lxw_format* caption = book.format(QString(), true);
    QVector<ColumnFormats> formats;
    // Each column gets its kind's format and a plain one for values that do not fit, and its width
    // is set before any cell is written.
    for (int c = 0; c < columns; ++c) {
        const Kind kind = table.columns.at(c).kind;
        ColumnFormats f;
        f.cell = book.format(numberFormatOf(kind, style), false, kind == Kind::LongText);
        f.text = book.format(QString());
        formats.append(f);
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widthOf(table, c), nullptr),
              path);
    }
    const int top = headingRows(table);
    // Heading lines go in column 0 from row 0, before the captions, which keeps the increasing row
    // order constant-memory mode needs.
    for (int h = 0; h < int(table.heading.size()); ++h)
        check(worksheet_write_string(sheet, lxw_row_t(h), 0,
                                     cellText(table.heading.at(h)).constData(), nullptr),
              path);
    // Freezing below the caption row keeps the heading and captions in view while the data
    // scrolls.
    worksheet_freeze_panes(sheet, lxw_row_t(top + 1), 0);
    // The filter spans the caption row and every data row.
    if (columns > 0)
        check(worksheet_autofilter(sheet, lxw_row_t(top), 0, lxw_row_t(top + table.rows),
                                   lxw_col_t(columns - 1)),
              path);
    for (int c = 0; c < columns; ++c)
        check(worksheet_write_string(sheet, lxw_row_t(top), lxw_col_t(c),
                                     cellText(table.columns.at(c).caption).constData(), caption),
              path);
    for (int r = 0; r < table.rows; ++r) {
        // step gets the 0-based row; a false result stops before that row, and the partial sheet
        // is discarded with its temporary file.
        if (progress && !progress->step(r))
            return false;
        for (int c = 0; c < columns; ++c)
            writeCell(sheet, top + r + 1, c, table.value(r, c), table.columns.at(c).kind,
                      formats.at(c), path);
    }
    return true;
}

} // namespace

QString currencyFormat(const QLocale& locale) {
    QString symbol = locale.currencySymbol();
    // Quotes are removed from the symbol because the format wraps the symbol in quotes.
    symbol.replace(QLatin1Char('"'), QString());
    const QString quoted = QLatin1Char('"') + symbol + QLatin1Char('"');
    const QString amount = QStringLiteral("#,##0.00");
    // The locale's own text for 1.0 decides whether the symbol comes before or after the amount; a
    // locale writing "$1.00" gives "$"#,##0.00;-"$"#,##0.00.
    if (locale.toCurrencyString(1.0).startsWith(symbol))
        return quoted + amount + QStringLiteral(";-") + quoted + amount;
    return amount + QLatin1Char(' ') + quoted + QStringLiteral(";-") + amount + QLatin1Char(' ') +
           quoted;
}

bool save(const QString& path, const Table& table, const QString& sheetName, const Style& style,
          ui::Progress* progress) {
    // One row goes to the captions, so the message states one less than the sheet's limit.
    if (headingRows(table) + table.rows + 1 > kMaxRows)
        fail(path, QStringLiteral("a sheet holds at most %1 rows").arg(kMaxRows - 1));
    const QFileInfo target(path);
    // The library writes to a name of its own; the workbook then goes to the
    // user's file as any other saved file does, so that it gets the same
    // permissions (a temporary file is the owner's alone) and replaces an
    // existing file only once complete.
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
    // The file is opened to create it and closed at once, so the library can write to that name.
    if (!partial.open())
        fail(path, partial.errorString());
    partial.close();
    {
        Book book(partial.fileName(), path);
        if (!writeSheet(book, table, sheetName, style, path, progress))
            return false; // the partial workbook goes with its temporary file
        book.close();
    }
    if (!partial.open())
        fail(path, partial.errorString());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        fail(path, out.errorString());
    constexpr qint64 kChunk = 1 << 20;
    while (!partial.atEnd()) {
        const QByteArray bytes = partial.read(kChunk);
        if (bytes.isEmpty())
            fail(path, partial.errorString());
        if (out.write(bytes) != bytes.size())
            fail(path, out.errorString());
    }
    // commit() replaces the user's file only here, so an earlier failure leaves an existing file
    // as it was, and QTemporaryFile removes the temporary copy when it goes out of scope.
    if (!out.commit())
        fail(path, out.errorString());
    return true;
}

} // namespace XlsxWriter
