#pragma once

#include "VendorApproval.h"
#include "VendorStats.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVector>
#include <optional>

namespace db {
class Connection;
struct ConnectionInfo;
} // namespace db

// Vendor performance over a period: every vendor with its flags, its promised
// turnaround and the figures of its closed work orders received in the
// period on items of the user's segregate.
namespace VendorPerformance {

// An open work order still out past its first promised return.
struct LateOrder {
    QString wTag;
    QString workOrderNumber;
    QString asset;
    QDate promised;
    int daysLate = 0; // days from the promised date to today
    QString calType;
};

// A work order that cannot be measured and is left out of the figures.
struct Unmeasured {
    QString wTag;
    QString workOrderNumber;
    QString asset;
    QDate shipped, received;
    QString reason; // "no ship date", "received before shipped"
};

// A vendor's figures over the work orders of one calibration type.
struct TypeFigures {
    QString calType; // empty: none given
    VendorStats::Figures figures;
};

struct Vendor {
    QString vTag;
    QString name;
    bool active = false;
    bool approved = false;
    bool accredited = false;
    std::optional<int> promisedDays; // AvgTimeGone
    QDate approvedThrough;           // AuditValidThrough; invalid when none
    VendorApproval::State approval = VendorApproval::State::Holds;
    QVector<VendorStats::DayCount> days;
    VendorStats::Figures figures;
    QVector<LateOrder> stillOut;    // by promised date
    QVector<Unmeasured> leftOut;    // by asset number
    QVector<TypeFigures> byCalType; // the same figures by calibration type, by type
};

// The period of the same length that ends the day before `from`.
struct Period {
    QDate from, to;
};
Period previousPeriod(const QDate& from, const QDate& to);

// Every vendor, in name order; a vendor without closed work orders in the
// period has no days and empty figures. Its open work orders past their
// promise (before today and not after `to`) count as late; work orders that
// cannot be measured are left out and listed. Today comes from the Clock.
QVector<Vendor> Read(db::Connection& conn, const QString& segregate, const QDate& from,
                     const QDate& to);

// As Read, on a connection of its own beside another's login (its info(); the
// one kept between reads when free): safe to run off the window's thread.
QVector<Vendor> ReadBeside(const db::ConnectionInfo& login, const QString& segregate,
                           const QDate& from, const QDate& to);

// A period's figures beside those of the period before it (previousPeriod),
// each vendor in both, in the same order.
struct Compared {
    QVector<Vendor> vendors;
    QVector<Vendor> previous;
};

// As Read for the period and the one before it, in one pass over the work
// orders rather than two.
Compared ReadWithPrevious(db::Connection& conn, const QString& segregate, const QDate& from,
                          const QDate& to);

// As ReadWithPrevious, on a connection of its own (see ReadBeside).
Compared ReadWithPreviousBeside(const db::ConnectionInfo& login, const QString& segregate,
                                const QDate& from, const QDate& to);

// The figures of one vendor's work orders received in the two years up to
// today (today counted).
VendorStats::Figures MeasuredTurnaround(db::Connection& conn, const QString& segregate,
                                        const QString& vTag, const QDate& today);

// As MeasuredTurnaround, on a connection of its own (see ReadBeside).
VendorStats::Figures MeasuredTurnaroundBeside(const db::ConnectionInfo& login,
                                              const QString& segregate, const QString& vTag,
                                              const QDate& today);

// "Measured: 12.4 days (median 11) over 37 returns in two years", or that
// there were none.
QString MeasuredTurnaroundText(const VendorStats::Figures& figures, const QLocale& locale);

} // namespace VendorPerformance
