#include <QApplication>
#include <gtest/gtest.h>

// Screens need a QApplication; tests run on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SendawayTests"));
    QApplication::setOrganizationName(QStringLiteral("Sendaway"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
