// The user manual from the program: every screen's section exists in the
// built manual, F1 opens the section of the screen in front, Help > Contents
// the first page.

#include "StartedMainFixture.h"
#include "app/HelpTopics.h"
#include "app/HelpViewer.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The ids of a built page, as the manual's sections are named.
QSet<QString> idsOf(const QString& page) {
    QFile file(QStringLiteral(SENDAWAY_MANUAL_DIR "/html/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    QSet<QString> ids;
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (auto it = id.globalMatch(html); it.hasNext();)
        ids.insert(it.next().captured(1));
    return ids;
}

TEST(HelpTopics, EveryScreensSectionIsInTheBuiltManual) {
    QList<std::pair<QString, QString>> topics = HelpTopics::all();
    topics.append({QStringLiteral("(contents)"), HelpTopics::contents()});
    ASSERT_FALSE(topics.isEmpty());
    for (const auto& [screen, section] : topics) {
        const QStringList parts = section.split(QLatin1Char('#'));
        ASSERT_EQ(parts.size(), 2) << screen.toStdString();
        const QSet<QString> ids = idsOf(parts[0]);
        ASSERT_FALSE(ids.isEmpty()) << parts[0].toStdString() << " for " << screen.toStdString();
        EXPECT_TRUE(ids.contains(parts[1]))
            << section.toStdString() << " for " << screen.toStdString();
    }
}

TEST(HelpTopics, AScreenWithoutASectionHasNone) {
    EXPECT_EQ(HelpTopics::sectionFor(QStringLiteral("frm_Ship_Stuff")),
              QStringLiteral("shipping.html#shipping"));
    EXPECT_EQ(HelpTopics::sectionFor(QStringLiteral("Grid")), QString());
    EXPECT_EQ(HelpTopics::sectionFor(QString()), QString());
}

class MainHelp : public StartedMain {
protected:
    void SetUp() override {
        StartedMain::SetUp();
        ownseed::seed(*this);
    }
    // What the viewer shows: its address and the page's text.
    struct Shown {
        QUrl source;
        QString text;
        QWidget* owner = nullptr;
    };
    static Shown shown() {
        HelpViewer* viewer = Help::viewer();
        if (!viewer)
            return {};
        return {viewer->source(), viewer->browser->toPlainText(), viewer->parentWidget()};
    }
    // F1 where a user's goes: to the widget with the focus.
    static void pressF1() {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_F1);
    }
};

TEST_F(MainHelp, F1OnAScreenOpensItsSectionInFrontOfIt) {
    const struct {
        Task task;
        const char* screen;
        const char* section;
        const char* text; // a line of that section
    } cases[] = {
        {Task::Vendors, "frm_Vendors", "vendors.html#vendors", "Finding a vendor"},
        {Task::FixWorkorders, "frm_FixWorkorders", "fix-workorders.html#fix-workorders",
         "Delete this workorder"},
        {Task::VendorPerformance, "frm_VendorPerformance", "performance.html#vendor-performance",
         "on-time rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // A stand-in screen of that name, with a box that has the focus.
        TaskScreens::registerScreen(c.task, [name = QString::fromLatin1(c.screen)](QWidget* p) {
            auto d = std::make_unique<QDialog>(p);
            d->setObjectName(name);
            new QVBoxLayout(d.get());
            d->layout()->addWidget(new QLineEdit(d.get()));
            return d;
        });
    }
    auto main = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        Shown seen;
        QDialog* screen = nullptr;
        script.onModal(QStringLiteral("QDialog"), [&](QDialog& d) {
            screen = &d;
            // The viewer of the case before had the user's attention.
            QApplication::setActiveWindow(&d);
            d.findChild<QLineEdit*>()->setFocus();
            pressF1();
            seen = shown();
        });
        if (c.task == Task::Vendors)
            main->mnuAddSub->trigger();
        else if (c.task == Task::FixWorkorders)
            main->mnuFixWorkorders->trigger();
        else
            main->mnuVendorPerformance->trigger();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(seen.source, HelpViewer::urlOf(QString::fromLatin1(c.section)));
        EXPECT_TRUE(seen.text.contains(QLatin1String(c.text))) << seen.text.left(200).toStdString();
        // Inside the modal screen, so that it is not shut out.
        EXPECT_EQ(seen.owner, screen);
    }
}

TEST_F(MainHelp, F1OnTheMainWindowAndHelpContents) {
    auto main = start();
    QApplication::setActiveWindow(main.get());
    main->cmd_Vendors->setFocus();
    pressF1();
    Shown seen = shown();
    EXPECT_EQ(seen.source, HelpViewer::urlOf(QStringLiteral("first-start.html#main-window")));
    EXPECT_TRUE(seen.text.contains(QLatin1String("Who is logged in")));
    EXPECT_EQ(seen.owner, main.get());

    main->mnuHelpContents->trigger();
    seen = shown();
    EXPECT_EQ(seen.source, HelpViewer::urlOf(QStringLiteral("index.html#contents")));
    EXPECT_TRUE(seen.text.contains(QLatin1String("The main tasks")));
    EXPECT_EQ(main->mnuHelpContents->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(main->mnuHelpContents->text(), QStringLiteral("&Contents"));
}

} // namespace
