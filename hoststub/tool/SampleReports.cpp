/*
 * Copies each file of the embedded :/samples/reports resource folder into the report folder,
 * creating the folder first and skipping any file name already there. Each copy gets owner
 * read-write and group and others read permissions, so it can be edited in place, and the list of
 * paths written is returned.
 */
#include "SampleReports.h"

#include "hoststub/Host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace hoststub {

QStringList installSampleReports(const QString& reportDir) {
    QStringList written;
    QDir().mkpath(reportDir);
    QDirIterator it(QStringLiteral(":/samples/reports"), QDir::Files);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(reportDir).filePath(QFileInfo(source).fileName());
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(source, target))
            throw HostError(QStringLiteral("cannot write %1").arg(target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther);
        written << target;
    }
    return written;
}

} // namespace hoststub
