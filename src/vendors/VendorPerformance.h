#pragma once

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

struct Vendor {
    QString vTag;
    QString name;
    bool active = false;
    bool approved = false;
    bool accredited = false;
    std::optional<int> promisedDays; // AvgTimeGone
    QVector<VendorStats::DayCount> days;
    VendorStats::Figures figures;
};

// Every vendor, in name order; a vendor without closed work orders in the
// period has no days and empty figures.
QVector<Vendor> Read(db::Connection& conn, const QString& segregate, const QDate& from,
                     const QDate& to);

// As Read, on a connection of its own beside another's login (its info(); the
// one kept between reads when free): safe to run off the window's thread.
QVector<Vendor> ReadBeside(const db::ConnectionInfo& login, const QString& segregate,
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
