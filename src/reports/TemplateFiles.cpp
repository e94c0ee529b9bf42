/*
 * Lists a folder's readable report template files whose names match a wildcard, ignoring case, in
 * case-insensitive order. pattern() gives the wildcard for each choice of the template screen,
 * with a shipping form for the first two.
 */
#include "TemplateFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace TemplateFiles {

QString pattern(Choice choice, bool shipping) {
    switch (choice) {
    case Choice::Opening:
        return shipping ? QStringLiteral("odq_rt*.rpt") : QStringLiteral("odq *.rpt");
    case Choice::OdqOnly:
        return shipping ? QStringLiteral("ODQ_rt *.rpt") : QStringLiteral("ODQ *.rpt");
    case Choice::All:
        break;
    }
    return QStringLiteral("*.rpt");
}

QStringList list(const QString& dir, const QString& pattern) {
    // fromWildcard anchors the pattern, so the whole file name must match and not just a part of
    // it.
    const QRegularExpression whole = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    QStringList out;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Readable))
        if (whole.match(name).hasMatch())
            out << name;
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace TemplateFiles
