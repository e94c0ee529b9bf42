// The vendor performance screen on a seeded host (today is 2024-03-15), its
// figures read as the program reads them, prompts answered by a script.

#include "core/AppState.h"
#include "performance/PerformanceTableModel.h"
#include "performance/frm_VendorPerformance.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/XlsxReader.h"
#include "support/ErrorDialogs.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/SharedLogin.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PerformanceScreen : public HostTest {
protected:
    void SetUp() override {
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ownseed::seed(*this);
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        // Zenith (accredited, not approved, no promised turnaround), LAB1:
        // 4 days on time, 8 days late.
        const struct {
            const char* asset;
            QDate ship, expected, received;
            QVariant quoted, final;
        } orders[] = {
            {"L1-0001", {2024, 1, 2}, {2024, 1, 6}, {2024, 1, 6}, 100.0, 150.0},
            {"L1-0002", {2024, 2, 1}, {2024, 2, 5}, {2024, 2, 9}, 100.0, QVariant()},
        };
        int n = 0;
        for (const auto& o : orders)
            qv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                      "WorkOrderStatus, ShipDate, ExpRtnDate, ReceiveDate, "
                                      "QuotedCost, FinalCost) values (?, ?, ?, 'Closed', ?, ?, "
                                      "?, ?, ?)"),
                       {QStringLiteral("{Z%1}").arg(++n), QString::fromLatin1(ownseed::kZenith),
                        ownseed::mtagOf(*this, QString::fromLatin1(o.asset)), o.ship, o.expected,
                        o.received, o.quoted, o.final});
        ownseed::logInAs(hoststub::kLab1Uid);
    }
    void TearDown() override {
        mScreen.reset();
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    frm_VendorPerformance& screen() {
        if (!mScreen) {
            mScreen = std::make_unique<frm_VendorPerformance>();
            mScreen->show();
            QApplication::setActiveWindow(mScreen.get());
        }
        return *mScreen;
    }
    int rowOf(const QString& vendor) {
        const PerformanceTableModel& m = screen().model();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.vendorAt(r).name == vendor)
                return r;
        return -1;
    }
    QStringList rowTexts(int row) {
        QStringList out;
        const PerformanceTableModel& m = screen().model();
        for (int c = 0; c < m.columnCount(); ++c)
            out << m.index(row, c).data().toString();
        return out;
    }
    QStringList vendorsShown() {
        QStringList out;
        for (int r = 0; r < screen().model().rowCount(); ++r)
            out << screen().model().vendorAt(r).name;
        return out;
    }
    QStringList errorLocations() const { return testutil::errorLocations(script); }

    ui::ScriptedUi script;
    std::unique_ptr<frm_VendorPerformance> mScreen;
    QTemporaryDir mDir;
};

TEST_F(PerformanceScreen, OpensOnThisYearWithEveryVendorsFigures) {
    EXPECT_EQ(screen().dt_From->date(), QDate(2024, 1, 1));
    EXPECT_EQ(screen().dt_To->date(), QDate(2024, 3, 15));
    EXPECT_FALSE(screen().isReading());
    EXPECT_EQ(vendorsShown(), (QStringList{"Acme Calibration Labs", "O'Brien Instruments",
                                           "Orvik Service Center", "Zenith Metrology"}));
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("Zenith Metrology"))),
              (QStringList{"Zenith Metrology", "2", "50.0%", "", "6.0", "6", "8", "$200.00",
                           "$150.00", "$50.00", "50.0%"}));
    // A vendor without closed work orders in the period: listed, no figures.
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("O'Brien Instruments"))),
              (QStringList{"O'Brien Instruments", "0", "", "", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(screen().lbl_Status->text().startsWith(QStringLiteral("4 vendors, ")));
    EXPECT_TRUE(screen().cmd_Export->isEnabled());
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(PerformanceScreen, ThePeriodReadsAgainAndABackwardsOneIsSaid) {
    const int zenith = rowOf(QStringLiteral("Zenith Metrology"));
    screen().dt_To->setDate(QDate(2024, 1, 31));
    EXPECT_EQ(screen().model().vendorAt(rowOf(QStringLiteral("Zenith Metrology"))).figures.closed,
              1);
    screen().dt_From->setDate(QDate(2024, 2, 1));
    EXPECT_EQ(screen().lbl_Status->text(), QStringLiteral("The period ends before it starts."));
    EXPECT_EQ(screen().model().rowCount(), 0);
    EXPECT_FALSE(screen().cmd_Export->isEnabled());
    screen().dt_To->setDate(QDate(2024, 2, 9)); // the day Zenith's late order came back
    EXPECT_EQ(screen().model().vendorAt(rowOf(QStringLiteral("Zenith Metrology"))).figures.closed,
              1);
    EXPECT_GE(zenith, 0);
}

TEST_F(PerformanceScreen, FlagsFilterAndAHeaderClickSorts) {
    screen().chk_Approved->click();
    EXPECT_EQ(vendorsShown(), (QStringList{"Acme Calibration Labs", "Orvik Service Center"}));
    screen().chk_Approved->click();
    screen().chk_Accredited->click();
    EXPECT_EQ(vendorsShown(),
              (QStringList{"Acme Calibration Labs", "Orvik Service Center", "Zenith Metrology"}));
    screen().chk_Accredited->click();
    QHeaderView* header = screen().Grid->horizontalHeader();
    const int closed = PerformanceTableModel::Closed;
    const QPoint at(header->sectionViewportPosition(closed) + 4, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    const PerformanceTableModel& m = screen().model();
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.vendorAt(0).name, QStringLiteral("Zenith Metrology")); // most closed first
    for (int r = 1; r < m.rowCount(); ++r)
        EXPECT_LE(m.vendorAt(r).figures.closed, m.vendorAt(r - 1).figures.closed);
}

TEST_F(PerformanceScreen, TheDaysChartFollowsTheSelectedVendor) {
    const int zenith = rowOf(QStringLiteral("Zenith Metrology"));
    screen().Grid->setFocus();
    screen().Grid->selectRow(zenith);
    EXPECT_EQ(screen().chartedVendor(), QString::fromLatin1(ownseed::kZenith));
    EXPECT_EQ(screen().chart_Days->chart()->title(), QStringLiteral("Days out: Zenith Metrology"));
    // The same vendor stays charted when a filter changes the rows.
    screen().chk_Accredited->click();
    EXPECT_EQ(screen().chartedVendor(), QString::fromLatin1(ownseed::kZenith));
    EXPECT_EQ(screen().chart_OnTime->chart()->title(), QStringLiteral("On time (%)"));
}

TEST_F(PerformanceScreen, TheTableExportsToAWorkbookWithTypedCells) {
    const QString file = mDir.filePath(QStringLiteral("performance.xlsx"));
    screen().chk_Accredited->click();
    script.answerFile(file);
    screen().cmd_Export->click();
    ASSERT_TRUE(errorLocations().isEmpty());
    QString error;
    const QJsonObject sheet = readXlsx(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(sheet["frozen"].toString(), QStringLiteral("A2"));
    EXPECT_EQ(sheet["filter"].toString(), QStringLiteral("A1:K4"));
    const QJsonArray rows = sheet["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    const QJsonArray zenith = rows.at(3).toArray();
    EXPECT_EQ(zenith.at(0).toObject()["value"].toString(), QStringLiteral("Zenith Metrology"));
    EXPECT_DOUBLE_EQ(zenith.at(2).toObject()["value"].toDouble(), 0.5);
    EXPECT_EQ(zenith.at(2).toObject()["format"].toString(), QStringLiteral("0.0%"));
    EXPECT_TRUE(zenith.at(3).toObject()["value"].isNull());
    EXPECT_DOUBLE_EQ(zenith.at(7).toObject()["value"].toDouble(), 200.0);
    EXPECT_EQ(zenith.at(7).toObject()["format"].toString(),
              QStringLiteral("\"$\"#,##0.00;-\"$\"#,##0.00"));
}

TEST_F(PerformanceScreen, TheTableExportsToACommaSeparatedFileAsShown) {
    const QString file = mDir.filePath(QStringLiteral("performance.csv"));
    screen().chk_Approved->click();
    script.answerFile(file);
    screen().cmd_Export->click();
    ASSERT_TRUE(errorLocations().isEmpty());
    ASSERT_EQ(script.fileRequests().size(), 1);
    EXPECT_EQ(script.fileRequests().first().filter,
              QStringLiteral("Excel workbooks(*.xlsx);;Delimited text files(*.csv)"));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // captions, two vendors, the empty end
    EXPECT_EQ(lines[0], QStringLiteral("\"Vendor\",\"Closed\",\"On time\","
                                       "\"Promised days\",\"Mean days\","
                                       "\"Median days\",\"90th percentile days\","
                                       "\"Quoted\",\"Final\",\"Overrun\","
                                       "\"Overrun %\""));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Acme Calibration Labs\",")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"Orvik Service Center\",\"0\"")));
}

TEST_F(PerformanceScreen, TableAndChartsGoToOnePdfPage) {
    const QString file = mDir.filePath(QStringLiteral("performance.pdf"));
    script.answerFile(file);
    screen().cmd_Pdf->click();
    ASSERT_TRUE(errorLocations().isEmpty());
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page "),
              1);
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(PerformanceScreen, PrintGoesToThePrinterTheUserAccepts) {
    const QString pdf = mDir.filePath(QStringLiteral("printed.pdf"));
    screen().printer().setOutputFormat(QPrinter::PdfFormat);
    screen().printer().setOutputFileName(pdf);
    script.answerPrint(false);
    screen().cmd_Print->click();
    EXPECT_FALSE(QFile::exists(pdf));
    script.answerPrint(true);
    screen().cmd_Print->click();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    EXPECT_TRUE(errorLocations().isEmpty());

    screen().printer().setOutputFileName(mDir.filePath(QStringLiteral("no-such-folder/x.pdf")));
    script.answerPrint(true);
    screen().cmd_Print->click();
    EXPECT_EQ(errorLocations(),
              QStringList{QStringLiteral("frm_VendorPerformance.cmd_Print_Click")});
}

TEST_F(PerformanceScreen, AFailedReadIsReportedAndLeavesTheScreenUsable) {
    screen();
    db::Connection qv;
    qv.open(ownseed::login(hoststub::kSystemManagerUid));
    qv.execute(QStringLiteral("DROP TABLE ODQ_WorkOrders"));
    screen().dt_To->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(errorLocations(), QStringList{QStringLiteral("frm_VendorPerformance.ReadFigures")});
    EXPECT_FALSE(screen().isReading());
    EXPECT_FALSE(screen().cmd_Export->isEnabled());
}

TEST_F(PerformanceScreen, EscapeLeavesTheScreenOpen) {
    screen().Grid->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(screen().isVisible());
}

} // namespace
