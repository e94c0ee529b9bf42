/*
 * Logs per-column changes of work orders into ODQ_WorkOrderHistory, but only where the catalog
 * holds that table. Recording reads the followed columns of the given tags before a write and
 * again afterwards, then inserts one history row per difference. writeRecorded puts the first
 * read, the caller's write, the history rows and the commit in one transaction. The remaining
 * functions add single reason and promised-date rows or return a history query text.
 */
#include "WorkOrderHistory.h"

#include "GeneralSql.h"
#include "SqlText.h"
#include "Tags.h"
#include "core/ErrorReporting.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDateTime>

namespace WorkOrderHistory {
namespace {

// The first followed column. It is the only column logged when a work order appears or disappears
// between the two reads.
const QString kStatus = QStringLiteral("WorkOrderStatus");

bool isDateColumn(const QString& column) {
    static const QStringList dates = {QStringLiteral("ShipDate"), QStringLiteral("ExpRtnDate"),
                                      QStringLiteral("ReceiveDate"), QStringLiteral("CalDate")};
    return dates.contains(column, Qt::CaseInsensitive);
}

bool isAmountColumn(const QString& column) {
    return column.compare(QLatin1String("QuotedCost"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("FinalCost"), Qt::CaseInsensitive) == 0;
}

// A statement reads at most this many work orders by key, so that a long
// multi-close stays within every engine's limits.
constexpr int kTagsPerRead = 200;

QString tagList(const QStringList& tags) {
    QStringList quoted;
    for (const QString& tag : tags)
        quoted << General::SQLQuoted(tag);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

// The order matters: each value list from read is indexed by it, and write takes index 0 as the
// status.
const QStringList& followedColumns() {
    static const QStringList columns = {
        kStatus,
        QStringLiteral("WorkOrderNumber"),
        QStringLiteral("PONumber"),
        QStringLiteral("RMA"),
        QStringLiteral("QuotedCost"),
        QStringLiteral("FinalCost"),
        QStringLiteral("CostCenter"),
        QStringLiteral("ShipDate"),
        QStringLiteral("ExpRtnDate"),
        QStringLiteral("ReceiveDate"),
        QStringLiteral("CalDate"),
        QStringLiteral("CertNumber"),
        QStringLiteral("Notes"),
    };
    return columns;
}

// Normalises values so that equal data compares equal across the two reads. Dates become
// yyyy-mm-dd, and date texts are cut to 10 characters. Amounts get two decimals (12.5 gives
// "12.50"); a non-numeric amount stays as text. Null or invalid values give an invalid QVariant.
QVariant asHistoryText(const QString& column, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QVariant();
    if (isDateColumn(column)) {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(Qt::ISODate);
        return value.toString().left(10);
    }
    if (isAmountColumn(column)) {
        bool ok = false;
        const double amount = value.toDouble(&ok);
        if (ok)
            return QString::number(amount, 'f', 2);
    }
    return value.toString();
}

// History is kept only when the catalog returns a row for ODQ_WorkOrderHistory.
bool isKept(db::Connection& conn) {
    db::Recordset rs =
        conn.openRecordset(GeneralSql::TableExists(QStringLiteral("ODQ_WorkOrderHistory")));
    return rs.recordCount() > 0;
}

// Duplicate tags are removed, so each tag is logged once. An empty tag list skips the catalog
// query. The first read must happen before the caller's write, so the object has to be built
// first.
Recording::Recording(db::Connection& conn, const QStringList& wTags, const QString& screen)
    : mConn(conn), mTags(wTags), mScreen(screen) {
    mTags.removeDuplicates();
    mKept = !mTags.isEmpty() && isKept(conn);
    if (mKept)
        mBefore = read();
}

// Reads in chunks of 200 keys, so 450 tags take three statements (200, 200, 50). Field 0 is wTag,
// so followed column c is read from field c + 1. Keys are trimmed and case-folded so that write
// finds them whatever the padding or case. Tags with no row are simply absent.
Recording::Values Recording::read() const {
    Values values;
    const QStringList& columns = followedColumns();
    for (int start = 0; start < mTags.size(); start += kTagsPerRead) {
        const QString sql = QStringLiteral("Select wTag, ") + columns.join(QStringLiteral(", ")) +
                            QStringLiteral(" from qv.ODQ_WorkOrders where wTag in (") +
                            tagList(mTags.mid(start, kTagsPerRead)) + QLatin1Char(')');
        db::Recordset rs = mConn.openRecordset(sql);
        for (int r = 0; r < rs.recordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < columns.size(); ++c)
                row << asHistoryText(columns.at(c), rs.valueAt(r, c + 1));
            values.insert(rs.valueAt(r, 0).toString().trimmed().toCaseFolded(), row);
        }
    }
    return values;
}

namespace {

// Each history row gets a new GUID as hTag. The values go in as parameters, not as SQL text.
void insertRow(db::Connection& conn, const QString& wTag, const QString& column,
               const QVariant& before, const QVariant& now, const QString& screen) {
    conn.execute(QStringLiteral("Insert into qv.ODQ_WorkOrderHistory (hTag, wTag, ColumnName, "
                                "OldValue, NewValue, Screen) values (?, ?, ?, ?, ?, ?)"),
                 {General::CreateGUID(), wTag, column, before, now, screen});
}

} // namespace

// Reads again and compares. A tag missing from both reads is skipped. A tag present on one side
// only gives one status row, with null on the missing side. A tag present in both gives one row
// per differing column, so a status change from Open to Closed plus a Notes change writes 2 rows.
// Returns the number of rows written.
int Recording::write() {
    if (!mKept)
        return 0;
    const Values after = read();
    const QStringList& columns = followedColumns();
    int written = 0;
    auto add = [&](const QString& tag, const QString& column, const QVariant& before,
                   const QVariant& now) {
        insertRow(mConn, tag, column, before, now, mScreen);
        ++written;
    };
    for (const QString& tag : mTags) {
        const QString key = tag.trimmed().toCaseFolded();
        const bool was = mBefore.contains(key);
        const bool is = after.contains(key);
        if (!was && !is)
            continue;
        if (!was || !is) {
            // The status comes from whichever read holds the tag.
            const QVariant status = (is ? after : mBefore).value(key).value(0);
            add(tag, kStatus, was ? status : QVariant(), is ? status : QVariant());
            continue;
        }
        const QVariantList& old = mBefore[key];
        const QVariantList& now = after[key];
        for (int c = 0; c < columns.size(); ++c)
            if (old.at(c) != now.at(c))
                add(tag, columns.at(c), old.at(c), now.at(c));
    }
    return written;
}

// The first read runs inside the transaction, before the caller's write. Any exception rolls back
// the write and the history rows together, then goes on to the caller. Rollback errors are ignored
// so the first exception is the one rethrown.
void writeRecorded(db::Connection& conn, const QStringList& wTags, const QString& screen,
                   const std::function<void()>& write) {
    conn.beginTrans();
    try {
        Recording history(conn, wTags, screen);
        write();
        history.write();
        conn.commitTrans();
    } catch (...) {
        ignoreErrors([&] {
            if (conn.inTransaction())
                conn.rollbackTrans();
        });
        throw;
    }
}

// Adds a single row under column kReason, with a null old value and the reason as the new value.
void recordReason(db::Connection& conn, const QString& wTag, const QString& reason,
                  const QString& screen) {
    if (isKept(conn))
        insertRow(conn, wTag, QString::fromLatin1(kReason), QVariant(), reason, screen);
}

// The empty-list check comes first, which saves the catalog query. Entries with an invalid date
// are skipped.
void keepFirstPromises(db::Connection& conn, const QList<QPair<QString, QDate>>& promises) {
    if (promises.isEmpty() || !isKept(conn))
        return;
    for (const auto& [tag, date] : promises)
        if (date.isValid())
            conn.execute(QStringLiteral("Insert into qv.ODQ_PromisedReturns (wTag, ExpRtnDate) "
                                        "values (?, ?)"),
                         {tag, date});
}

// Query text for one work order's history, ordered by creation time and then by column name.
QString historyOf(const QString& wTag) {
    return QStringLiteral("Select Who_Created, When_Created, ColumnName, OldValue, NewValue, "
                          "Screen from qv.ODQ_WorkOrderHistory where wTag = ") +
           General::SQLQuoted(wTag) + QStringLiteral(" order by When_Created, ColumnName");
}

} // namespace WorkOrderHistory
