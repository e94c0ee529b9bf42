#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Connection;
}

// Row counts and checksums of a host's tables, computed the same way from the
// values read back from an embedded host file and from a PostgreSQL server,
// so that a copy can be shown to hold every row as it was.
namespace admin {

// How a column's values are compared: as written (text), by the number they
// are (12.5 = "12.5000"), by the day, or by the millisecond.
enum class ValueKind { Text, Number, Date, Timestamp };

// The kind of a column the server declares (information_schema data_type).
ValueKind kindOfServerType(const QString& dataType);

// The one text of a value of that kind: null, a number, a date, a time stamp
// and text each have one form, whichever engine it came from.
QString canonicalValue(ValueKind kind, const QVariant& value);

struct TableSum {
    QString table;
    qint64 rows = 0;
    QString checksum; // 32 hex digits, independent of the order of the rows
};

// Sums up rows one at a time.
class RowSummer {
public:
    void add(const QStringList& canonicalValues, const QVector<bool>& nulls);
    qint64 rows() const { return mRows; }
    QString checksum() const;

private:
    quint64 mLow = 0;
    quint64 mHigh = 0;
    qint64 mRows = 0;
};

struct Verification {
    QVector<TableSum> file;
    QVector<TableSum> server;
    QStringList differences; // one line per table that differs; empty: equal
};

// Compares the tables of the host file with those of schema qv on the server
// (through admin, the server's own SQL), over the columns of the file's
// tables. Throws HostError or db::DbError.
Verification verifyCopy(const QString& hostFile, db::Connection& admin, const QStringList& tables);

} // namespace admin
