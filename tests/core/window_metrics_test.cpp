/*
 * Tests General::SaveWindowMetrics, which writes a widget's frame position and size in twips to
 * user-scope QSettings, in a group named after the widget's object name. The fixture points both
 * the native and the INI user-scope paths at a temporary directory, so nothing reaches the real
 * user settings.
 */
#include "core/WindowMetrics.h"
#include "platform/Twips.h"
#include "platform/ui/ScriptedUi.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class WindowMetrics : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, mDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, mDir.path());
    }

    QTemporaryDir mDir;
    ui::ScriptedUi script;
};

TEST_F(WindowMetrics, StoresPlaceAndSizeInTwipsUnderTheFormName) {
    QWidget w;
    w.setObjectName(QStringLiteral("frm_Vendors"));
    w.setGeometry(100, 80, 640, 480);
    w.show();
    // Frame geometry, which includes the window decoration, is what gets saved; it is read after
    // show() so that the frame exists.
    const QRect frame = w.frameGeometry();
    General::SaveWindowMetrics(w);
    QSettings s(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
    s.beginGroup(QStringLiteral("frm_Vendors"));
    EXPECT_EQ(s.value(QStringLiteral("left")).toString(),
              QString::number(Twips::fromPixelsX(frame.x())));
    EXPECT_EQ(s.value(QStringLiteral("Top")).toString(),
              QString::number(Twips::fromPixelsY(frame.y())));
    EXPECT_EQ(s.value(QStringLiteral("Width")).toString(),
              QString::number(Twips::fromPixelsX(frame.width())));
    EXPECT_EQ(s.value(QStringLiteral("Height")).toString(),
              QString::number(Twips::fromPixelsY(frame.height())));
    // Exactly these four keys are written, with left in lowercase and the other three capitalised.
    EXPECT_EQ(s.childKeys().size(), 4);
    EXPECT_TRUE(script.dialogs().isEmpty());
}

// A minimised or a maximised window writes nothing, so no group is created at all.
TEST_F(WindowMetrics, StoresNothingForAMinimisedOrMaximisedWindow) {
    QWidget minimised;
    minimised.setObjectName(QStringLiteral("frm_Notes"));
    minimised.showMinimized();
    QWidget maximised;
    maximised.setObjectName(QStringLiteral("frm_Stuffs_Back"));
    maximised.showMaximized();
    ASSERT_TRUE(minimised.isMinimized());
    ASSERT_TRUE(maximised.isMaximized());
    General::SaveWindowMetrics(minimised);
    General::SaveWindowMetrics(maximised);
    QSettings s(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
    EXPECT_TRUE(s.childGroups().isEmpty());
}

} // namespace
