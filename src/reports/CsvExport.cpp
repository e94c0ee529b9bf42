/*
 * Writes a table as CSV. Text builds up in a pending buffer, which is flushed as UTF-8 each time
 * it reaches kFlushAt characters and once more at the end. save wraps write in a QSaveFile, so the
 * target is replaced only on commit. The ReportTableModel overloads turn the model into a Table
 * through tableOf, whose cells come from fullText.
 */
#include "CsvExport.h"

#include "ReportTableModel.h"
#include "core/AppError.h"
#include "platform/ui/Progress.h"

#include <QIODevice>
#include <QSaveFile>

namespace CsvExport {
namespace {

constexpr qint32 kFileAccessError = 75;
// 1 << 20 characters, so a large report goes out in chunks instead of being held whole.
constexpr int kFlushAt = 1 << 20;

void put(QIODevice& out, QString& pending) {
    const QByteArray bytes = pending.toUtf8();
    // A short write throws; a false return from write is kept for a stop by the user.
    if (out.write(bytes) != bytes.size())
        throw AppError(kFileAccessError,
                       QStringLiteral("Path/File access error: ") + out.errorString());
    pending.clear();
}

Table tableOf(const ReportTableModel& model) {
    Table table;
    for (int c = 0; c < model.columnCount(); ++c)
        table.captions << model.column(c).caption;
    table.rows = model.rowCount();
    // Captures the model by reference, so the Table is valid only while the model lives; both
    // overloads use it only inside the call.
    table.text = [&model](int r, int c) { return model.fullText(r, c); };
    return table;
}

} // namespace

QString quoted(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : value) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

bool write(QIODevice& out, const Table& table, ui::Progress* progress) {
    const int columns = int(table.captions.size());
    // The buffer starts with U+FEFF, which toUtf8 turns into the byte-order mark.
    QString pending(QChar(0xFEFF));
    auto endLine = [&] {
        pending += QLatin1String("\r\n");
        // Flushed only after a line ending, so out never holds a partly written line.
        if (pending.size() >= kFlushAt)
            put(out, pending);
    };
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            pending += QLatin1Char(',');
        pending += quoted(table.captions.at(c));
    }
    endLine();
    for (int r = 0; r < table.rows; ++r) {
        // Checked before each row. A stop drops the unflushed buffer, so out keeps only whole
        // lines already flushed.
        if (progress && !progress->step(r))
            return false;
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                pending += QLatin1Char(',');
            pending += quoted(table.text(r, c));
        }
        endLine();
    }
    put(out, pending);
    return true;
}

bool write(QIODevice& out, const ReportTableModel& model, ui::Progress* progress) {
    return write(out, tableOf(model), progress);
}

bool save(const QString& path, const Table& table, ui::Progress* progress) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(kFileAccessError, QStringLiteral("Path/File access error: ") + path +
                                             QStringLiteral(": ") + file.errorString());
    if (!write(file, table, progress)) {
        // Discards the temporary file, so any existing file at path is left as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw AppError(kFileAccessError, QStringLiteral("Path/File access error: ") + path +
                                             QStringLiteral(": ") + file.errorString());
    return true;
}

bool save(const QString& path, const ReportTableModel& model, ui::Progress* progress) {
    return save(path, tableOf(model), progress);
}

} // namespace CsvExport
