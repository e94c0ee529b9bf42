/*
 * Checks ui::Screen's key handling through a test screen that counts Escape presses and button
 * clicks. Each test shows the screen and makes it active, then focuses one control at a time and
 * sends a key, so each key goes where a user's would.
 */
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A screen with a box, a drop-down, a default button and two plain buttons;
// it counts the Escape keys that reach it.
class CountingScreen : public ui::Screen {
public:
    CountingScreen() {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{box, list, ok, plain, tool})
            layout->addWidget(w);
        list->addItems({QStringLiteral("one"), QStringLiteral("two")});
        ok->setDefault(true);
        plain->setAutoDefault(false);
        connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
        connect(plain, &QPushButton::clicked, this, [this] { ++plainClicks; });
        connect(tool, &QToolButton::clicked, this, [this] { ++toolClicks; });
    }
    // Default member initializers run before the constructor body, so these widgets already exist
    // when it lays them out.
    QLineEdit* box = new QLineEdit(this);
    QComboBox* list = new QComboBox(this);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), this);
    QPushButton* plain = new QPushButton(QStringLiteral("Plain"), this);
    QToolButton* tool = new QToolButton(this);
    int escapes = 0, okClicks = 0, plainClicks = 0, toolClicks = 0;

protected:
    void escapePressed() override { ++escapes; }
};

// An ASSERT failing here ends only this helper, not the test that called it.
void focusAndPress(QWidget* w, Qt::Key key) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w);
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace

TEST(Screen, EscapeFromAnyControlKeepsTheScreenAndReachesEscapePressed) {
    CountingScreen s;
    s.show();
    QApplication::setActiveWindow(&s);
    s.box->setText(QStringLiteral("typed"));
    for (QWidget* w : std::initializer_list<QWidget*>{s.box, s.list, s.plain, s.tool})
        focusAndPress(w, Qt::Key_Escape);
    EXPECT_TRUE(s.isVisible());
    // The result stays 0 because Escape neither rejects nor closes the screen, and each of the
    // four presses reaches escapePressed.
    EXPECT_EQ(s.result(), 0);
    EXPECT_EQ(s.escapes, 4);
    EXPECT_EQ(s.box->text(), QStringLiteral("typed"));
    // The close box still closes.
    s.close();
    EXPECT_FALSE(s.isVisible());
}

TEST(Screen, AFocusedButtonAnswersEnterAndElsewhereEnterPressesTheDefault) {
    CountingScreen s;
    s.show();
    QApplication::setActiveWindow(&s);
    // plain is not auto-default, yet Return clicks it while it has the focus; Space clicks it too,
    // which makes two clicks.
    focusAndPress(s.plain, Qt::Key_Return);
    focusAndPress(s.tool, Qt::Key_Enter);
    focusAndPress(s.plain, Qt::Key_Space);
    EXPECT_EQ(s.plainClicks, 2);
    EXPECT_EQ(s.toolClicks, 1);
    EXPECT_EQ(s.okClicks, 0);
    // With the focus in the line edit, Return presses the default OK button.
    focusAndPress(s.box, Qt::Key_Return);
    EXPECT_EQ(s.okClicks, 1);
}
