#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
}

// The history of the work orders: every change a screen makes to a work order
// becomes one row per column of ODQ_WorkOrderHistory (old and new value, the
// screen; the database adds who and when), written in the transaction of the
// change itself, so that a change rolled back leaves no history and a change
// committed always has one. Every save that changes work orders goes through
// a Recording: read before the change, written after it.
//
// An installation whose system manager has not made the history tables yet
// records nothing, and its saves work as before.
namespace WorkOrderHistory {

// The screens as the history names them.
inline constexpr const char* kShipping = "Shipping";
inline constexpr const char* kCheckIn = "Check-in";
inline constexpr const char* kFixWorkorders = "Fix Workorders";
inline constexpr const char* kUpdateNotes = "Update Notes";
inline constexpr const char* kReopen = "Reopen";

// The history's name for the reason given with a change that needs one
// (a reopened work order), kept as the row's new value.
inline constexpr const char* kReason = "Reason";

// The columns whose changes are kept, as the work-order table names them.
const QStringList& followedColumns();

// A followed column's value as the history keeps it: a date as yyyy-mm-dd, an
// amount with two decimals and a point, other values as their text; null for
// a null.
QVariant asHistoryText(const QString& column, const QVariant& value);

class Recording {
public:
    // Reads the followed columns of the work orders (by wTag) as they are now,
    // on conn, which must be in the transaction that will change them.
    Recording(db::Connection& conn, const QStringList& wTags, const QString& screen);

    // Reads the work orders again and adds a history row for each followed
    // column that changed. A work order that did not exist before records its
    // status only (it was shipped); one that is gone records its status
    // going to null (it was deleted). Gives the number of rows written.
    int write();

private:
    using Values = QHash<QString, QVariantList>; // by folded wTag, in followed order
    Values read() const;

    db::Connection& mConn;
    QStringList mTags;
    QString mScreen;
    bool mKept = false; // the installation has the history tables
    Values mBefore;
};

// Runs write on conn (not in a transaction) in a transaction of its own,
// with the history of the work orders it changes; a failure rolls both back
// and is thrown on.
void writeRecorded(db::Connection& conn, const QStringList& wTags, const QString& screen,
                   const std::function<void()>& write);

// Keeps the return date first promised for each newly shipped work order
// (wTag -> date; an invalid date is no promise), in conn's transaction.
// Nothing is written without the history tables.
void keepFirstPromises(db::Connection& conn, const QList<QPair<QString, QDate>>& promises);

// Adds the reason given for a change of the work order, in conn's
// transaction; nothing without the history tables.
void recordReason(db::Connection& conn, const QString& wTag, const QString& reason,
                  const QString& screen);

// Whether the installation has the history tables, read on conn.
bool isKept(db::Connection& conn);

// One work order's history, oldest first: Who_Created, When_Created,
// ColumnName, OldValue, NewValue, Screen.
QString historyOf(const QString& wTag);

} // namespace WorkOrderHistory
