/*
 * Computes row counts and order-independent checksums over a host's tables, both from a host file
 * and from schema qv on a server. Each value is first turned into one canonical text, so the two
 * engines agree. verifyCopy drives this per table: it takes the file table's column names, looks
 * up the server's declared type of each, sums the file rows with those kinds, then sums the server
 * rows through a cursor. A table whose counts or checksums differ gets a line in the result.
 * RowSummer hashes each row with SHA-256 and adds the digests, so row order does not matter.
 */
#include "Checksums.h"

#include "hoststub/Host.h"
#include "hoststub/PostgresText.h"
#include "hoststub/SqliteDb.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QtEndian>
#include <cmath>
#include <sqlite3.h>

namespace admin {
namespace {

// Rows per FETCH, which bounds how much of a server table is held at once.
constexpr int kRowsPerFetch = 5000;

// A whole finite value below 1e15 in magnitude prints as an integer (12.0 becomes "12"). Any other
// value prints in its shortest round-trip form (12.5 becomes "12.5"). The bound keeps the
// conversion to qint64 exact.
QString numberText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Native integers print as decimals. Other values are parsed as text, as an integer first and then
// as a double: "00042" becomes "42" and "12.5000" becomes "12.5". Text that is not a number comes
// back untrimmed.
QString canonicalNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    default:
        break;
    }
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return QString::number(whole);
    const double d = text.toDouble(&ok);
    return ok ? numberText(d) : v.toString();
}

// "2024-03-15 10:20:30.123456", "2024-03-15T10:20:30" and the like, to the
// millisecond.
QString canonicalTimestamp(const QString& text) {
    QString t = text.trimmed();
    // Every 'T' becomes a space, so both separators parse with one format.
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    QString fraction = t.section(QLatin1Char('.'), 1);
    const QString whole = t.section(QLatin1Char('.'), 0, 0);
    const QDateTime at = QDateTime::fromString(whole, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid()) {
        const QDate day = QDate::fromString(whole, Qt::ISODate);
        return day.isValid() ? day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000") : text;
    }
    fraction = (fraction + QStringLiteral("000")).left(3);
    return at.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.")) + fraction;
}

// Uses the byte length, so text with embedded NUL bytes is kept whole.
QString sqliteText(sqlite3_stmt* st, int c) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                             sqlite3_column_bytes(st, c));
}

// Maps the storage class of this row's value, not the column's declared type. NULL becomes an
// invalid QVariant, which counts as null later on.
QVariant sqliteValue(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                   sqlite3_column_bytes(st, c)));
    default:
        return QVariant(sqliteText(st, c));
    }
}

// Names and kinds run in parallel: kinds[i] belongs to names[i].
struct Columns {
    QStringList names;        // lower case, the file's order
    QVector<ValueKind> kinds; // as the server declares them
};

// The table name is lowercased for the lookup, while column names are matched as given (fileSum
// lowercases them). A file column the server lacks throws. Extra server columns are ignored, so
// only the file's columns are compared.
Columns serverColumns(db::Connection& admin, const QString& table, const QStringList& names) {
    QHash<QString, ValueKind> declared;
    for (db::Recordset rs = admin.openRecordset(
             QStringLiteral("SELECT column_name::text, data_type::text FROM "
                            "information_schema.columns WHERE table_schema = 'qv' AND "
                            "table_name = %1")
                 .arg(hoststub::pg::literal(table.toLower())));
         !rs.eof(); rs.moveNext())
        declared.insert(rs.value(0).toString(), kindOfServerType(rs.value(1).toString()));
    Columns out;
    for (const QString& n : names) {
        if (!declared.contains(n))
            throw hoststub::HostError(
                QStringLiteral("Table %1 on the server has no column %2").arg(table, n));
        out.names << n;
        out.kinds << declared.value(n);
    }
    return out;
}

// Has two modes. With names set, it only collects the lowercased column names from the prepared
// statement, never steps it, and returns an empty sum. With names null, it sums every row.
TableSum fileSum(sqlite3* db, const QString& table, const QVector<ValueKind>& kinds,
                 QStringList* names) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT * FROM %1").arg(hoststub::pg::quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw hoststub::HostError(QStringLiteral("Cannot read %1 of the host file: %2")
                                      .arg(table, QString::fromUtf8(sqlite3_errmsg(db))));
    const int count = sqlite3_column_count(st);
    if (names) {
        for (int c = 0; c < count; ++c)
            *names << QString::fromUtf8(sqlite3_column_name(st, c)).toLower();
        sqlite3_finalize(st);
        return {};
    }
    RowSummer sum;
    QStringList values;
    QVector<bool> nulls;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        values.clear();
        nulls.clear();
        for (int c = 0; c < count; ++c) {
            const QVariant v = sqliteValue(st, c);
            nulls << v.isNull();
            // kinds.value(c) falls back to Text (the enum's first value) when kinds is shorter
            // than the row.
            values << canonicalValue(kinds.value(c), v);
        }
        sum.add(values, nulls);
    }
    sqlite3_finalize(st);
    // A step error part-way through throws rather than returning a partial sum.
    if (rc != SQLITE_DONE)
        throw hoststub::HostError(QStringLiteral("Cannot read %1 of the host file: %2")
                                      .arg(table, QString::fromUtf8(sqlite3_errmsg(db))));
    return {table, sum.rows(), sum.checksum()};
}

// Every value read back as the server writes it as text, through a cursor,
// so that a long table never sits in memory at once.
TableSum serverSum(db::Connection& admin, const QString& table, const Columns& columns) {
    QStringList select;
    for (const QString& n : columns.names)
        select << hoststub::pg::quoted(n) + QStringLiteral("::text");
    RowSummer sum;
    admin.beginTrans();
    try {
        admin.execute(
            QStringLiteral("DECLARE sendaway_rows NO SCROLL CURSOR FOR SELECT %1 FROM "
                           "qv.%2")
                .arg(select.join(QStringLiteral(", ")), hoststub::pg::quoted(table.toLower())));
        QStringList values;
        QVector<bool> nulls;
        for (;;) {
            // Fetches batches until one comes back empty.
            db::Recordset rs = admin.openRecordset(
                QStringLiteral("FETCH FORWARD %1 FROM sendaway_rows").arg(kRowsPerFetch));
            if (rs.eof())
                break;
            for (; !rs.eof(); rs.moveNext()) {
                values.clear();
                nulls.clear();
                for (int c = 0; c < columns.names.size(); ++c) {
                    const QVariant v = rs.value(c);
                    nulls << v.isNull();
                    values << canonicalValue(columns.kinds[c], v);
                }
                sum.add(values, nulls);
            }
        }
        admin.rollbackTrans();
    } catch (...) {
        admin.rollbackTrans();
        throw;
    }
    return {table, sum.rows(), sum.checksum()};
}

} // namespace

// "timestamp without time zone" and "timestamp with time zone" both start with "timestamp". Only
// the listed number names count as numbers. Every other type, such as "character varying" or
// "boolean", is compared as text.
ValueKind kindOfServerType(const QString& dataType) {
    const QString t = dataType.toLower();
    if (t == QLatin1String("date"))
        return ValueKind::Date;
    if (t.startsWith(QLatin1String("timestamp")))
        return ValueKind::Timestamp;
    for (const char* number :
         {"smallint", "integer", "bigint", "numeric", "real", "double precision", "money"})
        if (t == QLatin1String(number))
            return ValueKind::Number;
    return ValueKind::Text;
}

// Null gives empty text; RowSummer tells it apart from empty text through the nulls flags. Byte
// arrays become "\x" plus hex whatever the kind, the same form as PostgreSQL's bytea text output.
QString canonicalValue(ValueKind kind, const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex());
    switch (kind) {
    case ValueKind::Number:
        return canonicalNumber(value);
    case ValueKind::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        const QString text = value.toString().trimmed();
        const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
        const QString iso = day.toString(Qt::ISODate);
        // A date with a time keeps its day only at exact midnight. "2024-03-15 00:00:00" becomes
        // "2024-03-15", while "2024-03-15 10:00:00" stays as written.
        if (day.isValid() && (text.size() == 10 ||
                              canonicalTimestamp(text) == iso + QStringLiteral("T00:00:00.000")))
            return iso;
        return value.toString();
    }
    case ValueKind::Timestamp:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
        return canonicalTimestamp(value.toString());
    case ValueKind::Text:
        break;
    }
    return value.toString();
}

// Each value is hashed as "length:bytes;" and a null as "N;". So "ab","c" differs from "a","bc",
// and a null differs from empty text: "12.5" hashes as "4:12.5;".
void RowSummer::add(const QStringList& values, const QVector<bool>& nulls) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 0; i < values.size(); ++i) {
        if (nulls.value(i)) {
            hash.addData(QByteArrayView("N;"));
            continue;
        }
        const QByteArray bytes = values[i].toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
        hash.addData(QByteArrayView(";"));
    }
    const QByteArray digest = hash.result();
    // Adding the rows' digests makes the sum independent of their order.
    mLow += qFromLittleEndian<quint64>(digest.constData());
    mHigh += qFromLittleEndian<quint64>(digest.constData() + 8);
    ++mRows;
}

QString RowSummer::checksum() const {
    // High half first, each half zero-padded to 16 hex digits.
    return QStringLiteral("%1%2")
        .arg(mHigh, 16, 16, QLatin1Char('0'))
        .arg(mLow, 16, 16, QLatin1Char('0'));
}

// Opens the file read-only. For each table it reads the column names first, because the server's
// kinds for those columns are needed before the file's rows can be summed. Sums are kept even when
// the table matches.
Verification verifyCopy(const QString& hostFile, db::Connection& admin, const QStringList& tables) {
    const hoststub::detail::ReadOnlyDatabase file(hostFile);
    Verification out;
    for (const QString& table : tables) {
        QStringList names;
        fileSum(file.handle(), table, {}, &names);
        const Columns columns = serverColumns(admin, table, names);
        const TableSum mine = fileSum(file.handle(), table, columns.kinds, nullptr);
        const TableSum theirs = serverSum(admin, table, columns);
        out.file << mine;
        out.server << theirs;
        if (mine.rows != theirs.rows || mine.checksum != theirs.checksum)
            out.differences << QStringLiteral("%1: %2 rows (checksum %3) in the file, %4 rows "
                                              "(checksum %5) on the server")
                                   .arg(table)
                                   .arg(mine.rows)
                                   .arg(mine.checksum)
                                   .arg(theirs.rows)
                                   .arg(theirs.checksum);
    }
    return out;
}

} // namespace admin
