#pragma once

#include <QString>
#include <QStringList>

// The report template files a folder offers under a pattern such as
// "ODQ *.rpt": names compared without regard to case, sorted the same way.
namespace TemplateFiles {

// The patterns of the template screen's list.
enum class Choice { Opening, OdqOnly, All };
QString pattern(Choice choice, bool shipping);

QStringList list(const QString& dir, const QString& pattern);

} // namespace TemplateFiles
