#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The catalogue of ready-made grid reports: three groups of reports, each a
// title and the one statement it runs. The statements carry the host's field
// titles, the user's segregate, the service-type labels of the options and, for
// "Items overdue", today's date, so they are built each time the report screen
// opens.
namespace ReportCatalogue {

// A group of the tree, in tree order: "OpenW" "What's Out", "ClosedW"
// "Returned item History", "V" "Vendors".
struct ReportGroup {
    QString key;
    QString caption;
};
const QVector<ReportGroup>& reportGroups();

// The host's titles of inventory fields 4201, 4202, 4203, 4204 and 4206 (form 7),
// the reports' column aliases.
struct ReportTitles {
    QString t4201, t4202, t4203, t4204, t4206;
};

struct GridReport {
    QString groupKey; // the key of its group
    int number = 0;   // 1.. within its group, as the tree numbers it
    QString title;    // "Items out by ship date", ...
    QString sql;
};

// For each service type k (1..8) whose label is not empty, "( case
// ServiceRequest_k when 1 then 'Y'  end ) 'LABEL  ', "; `labels` holds the
// eight labels in order (missing ones count as empty).
QString serviceColumns(const QStringList& labels);

// The twenty reports in tree order: seven "What's Out", seven "Returned item
// History", six "Vendors". `today` is written "yyyy/mm/dd" with
// `dateSeparator` standing for "/".
QVector<GridReport> gridReports(const QString& segregate, const ReportTitles& titles,
                                const QStringList& serviceLabels, const QDate& today,
                                QChar dateSeparator);

} // namespace ReportCatalogue
