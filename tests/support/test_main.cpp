#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

// Screens need a QApplication; tests run on the offscreen platform. Each test
// process keeps its per-user settings in a folder of its own, so what one test
// remembers (window places, the map address) never leaks into another. The
// machine's time zone and locale are set aside here, before Qt reads them,
// rather than through ctest's environment, which the test discovery splits.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "C.UTF-8");
    tzset();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SendawayTests"));
    QApplication::setOrganizationName(QStringLiteral("Sendaway"));
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
