/*
 * Reads values from trelmo.ini through WindowsProfile: a plain key lookup, the startup values
 * copied into the application state, and the title set. Numeric values are clamped into their
 * ranges rather than rejected.
 */
#include "HostConfig.h"

#include "AppState.h"
#include "ErrorReporting.h"
#include "VbConvert.h"
#include "platform/WindowsProfile.h"

#include <algorithm>

namespace General {
namespace {

QString trelmoIni() {
    return QString::fromLatin1(kTrelmoIni);
}

} // namespace

QString GetFromINI(const QString& section, const QString& key) {
    return reportErrors("General.GetFromINI", QString(), [&] {
        return WindowsProfile::getString(section, key, QString(), trelmoIni());
    });
}

void GetTrelmoDirectory() {
    reportErrors("General.GetTrelmoDirectory", [&] {
        AppState& s = appState();
        s.gReportDir = WindowsProfile::getString(
            QStringLiteral("startup"), QStringLiteral("report_dir"), QString(), trelmoIni());
        s.gShowCustomerMenu = vb::CBool(WindowsProfile::getString(
            QStringLiteral("Quorvel"), QStringLiteral("Show Customer Menu"),
            QStringLiteral("False"), trelmoIni()));
        // Out-of-range values are pulled to the nearest bound: 7 becomes 4, and -1 becomes 0.
        s.gQuickSort =
            std::clamp(WindowsProfile::getInt(QStringLiteral("Language"),
                                              QStringLiteral("Quick Sort"), 0, trelmoIni()),
                       0, 4);
    });
}

int GetTitleSet() {
    // Gives 1 when the key is missing; 9 gives 5 and 0 gives 1.
    return std::clamp(WindowsProfile::getInt(QStringLiteral("Language"), QStringLiteral("TitleSet"),
                                             1, trelmoIni()),
                      1, 5);
}

} // namespace General
