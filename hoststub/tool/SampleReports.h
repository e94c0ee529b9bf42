#pragma once

#include <QString>
#include <QStringList>

namespace hoststub {

// Copies the sample report templates (and the logo they show) into a demo
// installation's report folder. A file that is there already is kept, so a
// template a laboratory edited is never replaced. Returns the files written;
// throws HostError when one cannot be written.
QStringList installSampleReports(const QString& reportDir);

} // namespace hoststub
