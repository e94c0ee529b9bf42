// The status figures: their wording, and what the main window shows for the
// work orders on a test host (today is 2024-03-15).

#include "StartedMainFixture.h"
#include "app/Metrics.h"
#include "reports/frm_Reports_Canned.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Each text builder depends only on its count, amount and locale, so these cases need no host.
// Zero items out gives a text that starts with a newline, and zero overdue or zero shipped gives
// an empty text.
TEST(MetricsText, LabelsReadAsTheyShould) {
    // A fixed US locale keeps grouping and the currency sign stable whatever the machine's locale
    // is.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const struct {
        QString built;
        const char* expected;
    } cases[] = {
        {Metrics::ItemsOutText(0), "\nNo items out."},
        {Metrics::ItemsOutText(1), "1 item is out."},
        {Metrics::ItemsOutText(3), "3 items are out."},
        {Metrics::OverdueText(0), ""},
        {Metrics::OverdueText(1), " 1 is overdue."},
        {Metrics::OverdueText(2), " 2 are overdue."},
        {Metrics::ShippedText(0, 99.0, us), ""},
        {Metrics::ShippedText(0, std::nullopt, us), ""},
        {Metrics::ShippedText(1, 250.0, us), "1 item out-sourced this year at a cost of $250.00"},
        {Metrics::ShippedText(1234, 98765.5, us),
         "1,234 items out-sourced this year at a cost of $98,765.50"},
        {Metrics::ShippedText(1, std::nullopt, us),
         "1 item out-sourced this year (no cost recorded)"},
        {Metrics::ShippedText(3, std::nullopt, us),
         "3 items out-sourced this year (no cost recorded)"},
    };
    // Singular and plural switch at exactly 1. A null cost with shipped items gives the no-cost
    // wording, while zero shipped gives an empty text whatever the cost.
    for (const auto& c : cases)
        EXPECT_EQ(c.built, QString::fromUtf8(c.expected));
    // Grouping and currency follow the locale given.
    const QLocale german(QLocale::German, QLocale::Germany);
    // The German locale groups 2500 as "2.500". The currency part is built with the same locale
    // call, so the test does not depend on that format's spacing or symbol placement.
    EXPECT_EQ(Metrics::ShippedText(2500, 10.0, german),
              QStringLiteral("2.500 items out-sourced this year at a cost of ") +
                  german.toCurrencyString(10.0));
}

// Work orders of one case: asset, status, ship date, expected return,
// quoted and final cost (0: none).
struct Order {
    // Asset tag, which replaceOrders turns into the mTag it inserts.
    const char* asset;
    const char* status;
    QDate ship, expected;
    // A value of zero or less is inserted as NULL.
    double quoted, final;
};

// A started main window over a host with its own tables and one vendor. Each test replaces the
// work orders of that vendor.
class StatusFigures : public StartedMain {
protected:
    void SetUp() override {
        StartedMain::SetUp();
        ownseed::createOwnTables(*this);
        // Every work order inserted below refers to this one vendor tag.
        runAsManager(QStringLiteral("Insert into qv.ODQ_Vendors (vTag, Name, Address, City, "
                                    "State, PostalCode) values ('{V}', 'Acme', '1 Main', "
                                    "'Austin', 'TX', '1')"));
    }
    void replaceOrders(const QList<Order>& orders) {
        auto qv = asManager();
        // Deleting all rows first means each call leaves exactly the given list.
        qv->execute(QStringLiteral("delete from qv.ODQ_WorkOrders"));
        // n numbers the work order tags {W1}, {W2} and so on, in list order.
        int n = 0;
        // Zero costs go in as NULL. The no-cost case below shows the figures treat this as no cost
        // recorded.
        for (const Order& o : orders)
            qv->execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                       "WorkOrderStatus, ShipDate, ExpRtnDate, QuotedCost, "
                                       "FinalCost) values (?, '{V}', ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("{W%1}").arg(++n),
                         ownseed::mtagOf(*this, QString::fromLatin1(o.asset)),
                         QString::fromLatin1(o.status), o.ship, o.expected,
                         o.quoted > 0 ? QVariant(o.quoted) : QVariant(),
                         o.final > 0 ? QVariant(o.final) : QVariant()});
    }
};

TEST_F(StatusFigures, LabelsForTheCasesThatMatter) {
    using D = QDate;
    // Worked cases: three open orders quoted 100, 200 and 50 sum to $350.00, and only the one
    // whose expected return is past the host's today is overdue, not the one due today. Where a
    // final cost exists it replaces the quoted one, so 1180.5 plus a quoted 40 gives $1,220.50.
    // Orders shipped in an earlier year count for nothing.
    const struct {
        const char* what;
        QList<Order> orders;
        const char* out;
        const char* overdue; // nullptr: hidden
        const char* shipped;
    } cases[] = {
        {"nothing at all", {}, "\nNo items out.", nullptr, ""},
        {"no open work orders, shipped last year",
         {{"L1-0001", "Closed", D(2023, 5, 1), D(2023, 5, 20), 80, 90}},
         "\nNo items out.",
         nullptr,
         ""},
        {"three out, one overdue",
         {{"L1-0001", "Open", D(2024, 3, 1), D(2024, 3, 14), 100, 0},
          {"L1-0002", "Open", D(2024, 3, 2), D(2024, 3, 15), 200, 0},
          {"L1-0003", "Open", D(2024, 3, 3), D(2024, 4, 1), 50, 0}},
         "3 items are out.",
         " 1 is overdue.",
         "3 items out-sourced this year at a cost of $350.00"},
        {"one shipped this year with only a quoted cost",
         {{"L1-0001", "Closed", D(2024, 1, 10), D(2024, 1, 30), 250, 0}},
         "\nNo items out.",
         nullptr,
         "1 item out-sourced this year at a cost of $250.00"},
        {"the final cost counts where there is one",
         {{"L1-0001", "Closed", D(2024, 1, 10), D(2024, 1, 30), 250, 1180.5},
          {"L1-0002", "Open", D(2024, 2, 1), D(2024, 3, 1), 40, 0}},
         "1 item is out.",
         " 1 is overdue.",
         "2 items out-sourced this year at a cost of $1,220.50"},
        {"shipped this year without any cost",
         {{"L1-0001", "Open", D(2024, 2, 1), D(2024, 3, 1), 0, 0},
          {"L1-0002", "Open", D(2024, 2, 2), D(2024, 3, 2), 0, 0}},
         "2 items are out.",
         " 2 are overdue.",
         "2 items out-sourced this year (no cost recorded)"},
    };
    // One window serves every case, and ShowMetrics is called after each replacement so the labels
    // reflect the new rows.
    auto main = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        replaceOrders(c.orders);
        main->ShowMetrics();
        EXPECT_EQ(main->lbl_Metrics[0]->text(), QString::fromLatin1(c.out));
        // The overdue label is visible only when the case has an overdue text.
        EXPECT_EQ(main->lbl_Metrics[1]->isVisible(), c.overdue != nullptr);
        if (c.overdue) {
            EXPECT_EQ(main->lbl_Metrics[1]->text(), QString::fromLatin1(c.overdue));
            // An overdue figure is drawn in red here, while no task screen is open.
            EXPECT_EQ(main->lbl_Metrics[1]->palette().color(QPalette::WindowText), QColor(Qt::red));
            // On the same line, right after label 0's text.
            EXPECT_EQ(main->lbl_Metrics[1]->geometry().left(),
                      main->lbl_Metrics[0]->geometry().right() + 1);
            EXPECT_EQ(main->lbl_Metrics[1]->geometry().bottom(),
                      main->lbl_Metrics[0]->geometry().bottom());
        }
        EXPECT_EQ(main->lbl_Metrics[2]->text(), QString::fromLatin1(c.shipped));
        EXPECT_TRUE(main->lbl_Metrics[0]->isVisible());
        EXPECT_TRUE(main->lbl_Metrics[2]->isVisible());
        // gItemsOut must equal the number of orders with status Open, whatever their dates: 3 in
        // the three-out case, 0 where every order is Closed.
        int open = 0;
        for (const Order& o : c.orders)
            open += QLatin1String(o.status) == QLatin1String("Open") ? 1 : 0;
        EXPECT_EQ(appState().gItemsOut, open);
    }
}

TEST_F(StatusFigures, OnlyTheSegregatesItemsCount) {
    // One open order on each of two assets. The user logged in below sees only one of them, so
    // both counts are 1.
    replaceOrders({{"L1-0001", "Open", QDate(2024, 3, 1), QDate(2024, 3, 14), 100, 0},
                   {"L2-0001", "Open", QDate(2024, 3, 1), QDate(2024, 3, 14), 100, 0}});
    // The orders exist before start-up, so the figures counted at log-in already include them.
    auto main = startAs(hoststub::kLab1Uid);
    EXPECT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("1 item is out."));
    EXPECT_EQ(appState().gItemsOut, 1);
    EXPECT_EQ(appState().gItemsOverdue, 1);
}

TEST_F(StatusFigures, OverdueIsGreyWhileATaskScreenIsOpen) {
    replaceOrders({{"L1-0001", "Open", QDate(2024, 3, 1), QDate(2024, 3, 14), 100, 0}});
    auto main = start();
    QColor whileOpen;
    // A modal dialog on the main window takes the place of a task screen. Figures recomputed while
    // it is open give the overdue label the disabled text colour instead of red.
    QDialog screen(main.get());
    script.onModal(QStringLiteral("QDialog"), [&](QDialog&) {
        main->ShowMetrics();
        whileOpen = main->lbl_Metrics[1]->palette().color(QPalette::WindowText);
    });
    // execModal runs the dialog, and the handler above runs while it is open.
    ui::execModal(screen);
    EXPECT_EQ(whileOpen, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
}

// The count runs beside the window: ShowMetrics returns at once with the label
// saying so, a task opens meanwhile, and the figures come when the count ends
// (its result can only reach the window through the event loop).
TEST_F(StatusFigures, TheWindowIsUsableWhileTheFiguresAreCounted) {
    replaceOrders({{"L1-0001", "Open", QDate(2024, 3, 1), QDate(2024, 3, 14), 100, 0}});
    // Registers the Vendors task so that opening it shows up in opened().
    registerStandIn(Task::Vendors, QStringLiteral("Vendors"));
    // Lets the background count really run, so its result reaches the window only through the
    // event loop.
    script.letBackgroundWorkRun(true);
    auto main = start();
    QSignalSpy shown(main.get(), &frm_Main::metricsShown);
    // The count started by the log-in may still be running. Waiting for it first means the spy
    // holds only the result of the call below.
    if (main->metricsCounting()) {
        ASSERT_TRUE(shown.wait(20000));
    }
    shown.clear();

    main->ShowMetrics();
    // ShowMetrics has already returned while the count runs, and label 0 shows the counting text.
    EXPECT_TRUE(main->metricsCounting());
    EXPECT_EQ(main->lbl_Metrics[0]->text(), Metrics::CountingText());
    EXPECT_TRUE(main->lbl_Metrics[0]->isVisible());
    // The window stays usable: a task opens while the count runs.
    main->cmd_Vendors->click();
    EXPECT_EQ(opened(), QStringList{QStringLiteral("Vendors")});

    // The count may have finished while the task opened, so the test waits only if no signal has
    // come yet, for at most 20 seconds.
    if (shown.isEmpty()) {
        ASSERT_TRUE(shown.wait(20000));
    }
    EXPECT_FALSE(main->metricsCounting());
    EXPECT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("1 item is out."));
    EXPECT_EQ(main->lbl_Metrics[1]->text(), QStringLiteral(" 1 is overdue."));
    EXPECT_EQ(appState().gItemsOut, 1);
    EXPECT_TRUE(errorLocations().isEmpty());
}

// The count ends after its caller has gone on, so it tells its own failure.
TEST_F(StatusFigures, AFailureIsToldWhenTheCountEnds) {
    auto main = start();
    // Dropping the table makes the count's query fail after start-up has already succeeded.
    exec(QStringLiteral("DROP TABLE ODQ_WorkOrders"));
    main->ShowMetrics();
    // The failure is reported under ShowMetrics's name, counting stops and label 0 stays empty.
    EXPECT_EQ(errorLocations(), QStringList{QStringLiteral("frm_Main.ShowMetrics")});
    EXPECT_FALSE(main->metricsCounting());
    EXPECT_TRUE(main->lbl_Metrics[0]->text().isEmpty());
}

// The items-out and overdue figures are links to their grid reports, reached
// by the mouse and by Tab then Enter or Space.
TEST_F(StatusFigures, TheFiguresOpenTheirReports) {
    // One order is overdue and one is not, so the overdue report is expected to list 1 row and the
    // items-out report 2.
    replaceOrders({{"L1-0001", "Open", QDate(2024, 3, 1), QDate(2024, 3, 14), 100, 0},
                   {"L1-0002", "Open", QDate(2024, 3, 1), QDate(2024, 4, 14), 100, 0}});
    // Registers the program's task screens so that the links open the report form.
    TaskScreens::registerProgramScreens();
    auto main = start();
    // The window must be shown and active for focus and key events to reach the labels.
    main->show();
    QApplication::setActiveWindow(main.get());
    QStringList titles;
    QList<int> rows;
    bool lockedWhileOpen = false;
    // Each report form that opens is recorded with its title, its row count and whether the
    // Reports menu was locked, then dismissed at once.
    script.onEveryModal(QStringLiteral("frm_Reports_Canned"), [&](QDialog& d) {
        auto& reports = static_cast<frm_Reports_Canned&>(d);
        titles << reports.lbl_Title->text();
        rows << reports.rows().recordCount();
        lockedWhileOpen = !main->mnuReports->isEnabled();
        d.reject();
    });
    // Labels 1 and 0 are each used once with the mouse and once with the keyboard.
    const struct {
        int label;
        std::function<void(QWidget*)> use;
        const char* title;
    } cases[] = {
        {1, [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }, "Items overdue"},
        {0, [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }, "Items out by ship date"},
        {1,
         [](QWidget* w) {
             // Tab focus and then Return, the way a keyboard user reaches the link.
             QApplication::setActiveWindow(w->window());
             w->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         "Items overdue"},
        {0,
         [](QWidget* w) {
             QApplication::setActiveWindow(w->window());
             w->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         },
         "Items out by ship date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QLabel* link = main->lbl_Metrics[c.label];
        // Both labels must take Tab focus and be underlined before they are used as links.
        EXPECT_EQ(link->focusPolicy(), Qt::TabFocus);
        EXPECT_TRUE(link->font().underline());
        titles.clear();
        rows.clear();
        c.use(link);
        ASSERT_EQ(titles.size(), 1);
        // Only the end of the title is checked; text before it may vary.
        EXPECT_TRUE(titles.first().endsWith(QString::fromLatin1(c.title)))
            << titles.first().toStdString();
        // Rows as arranged above: 1 for the overdue report, 2 for items out.
        EXPECT_EQ(rows.first(), c.label == 1 ? 1 : 2);
        // Reports is locked while the form is open and enabled again once it closes.
        EXPECT_TRUE(lockedWhileOpen);
        EXPECT_TRUE(main->mnuReports->isEnabled());
    }
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(StatusFigures, AFigureOfNothingOrBehindLockedMenusIsNoLink) {
    // The only order is not overdue, so label 1 is no link: it takes no focus and a click on it
    // opens nothing.
    replaceOrders({{"L1-0001", "Open", QDate(2024, 3, 1), QDate(2024, 4, 14), 100, 0}});
    registerStandIn(Task::GridReports, QStringLiteral("GridReports"));
    auto main = start();
    QLabel* overdue = main->lbl_Metrics[1];
    QLabel* out = main->lbl_Metrics[0];
    EXPECT_EQ(overdue->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(overdue, Qt::LeftButton);
    EXPECT_TRUE(opened().isEmpty());
    // After LockMenu(false), label 0 takes no focus and a click opens nothing. After
    // LockMenu(true), the same click opens the grid reports task.
    main->LockMenu(false);
    EXPECT_EQ(out->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(out, Qt::LeftButton);
    EXPECT_TRUE(opened().isEmpty());
    main->LockMenu(true);
    QTest::mouseClick(out, Qt::LeftButton);
    EXPECT_EQ(opened(), QStringList{QStringLiteral("GridReports")});
}

} // namespace
