#pragma once

#include <QDate>
#include <QString>

// The SQL of the main window's status figures, exactly as the program sends it.
namespace MetricsSql {

// The ShowMetrics batch for one segregate: a begin .. end batch whose one row
// holds o_count (items out), Late (out and past their expected return date),
// t_count (shipped this calendar year) and t_Cost (their final cost, else the
// quoted cost; only items with an asset number). `today` is written
// "yyyy-mm-dd"; the year is the engine's today(*).
QString ShowMetrics(const QString& segregate, const QDate& today);

} // namespace MetricsSql
