#pragma once

#include "core/AppState.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/FilterHeader.h"
#include "reports/ReportTableModel.h"
#include "reports/frm_Reports_Canned.h"
#include "schema/Options.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"
#include "support/SharedLogin.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

// A seeded test host (own tables, vendors and work orders around the host's
// landmark items), a user logged in on gConn as start-up leaves it (field
// titles loaded, the preset service-type labels in the options mirror), US
// English as the user's locale and a script answering the UI.
class ReportScreenTest : public HostTest {
protected:
    void SetUp() override {
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ownseed::seed(*this);
        logIn(hoststub::kLab1Uid);
    }
    void TearDown() override {
        mScreen.reset();
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    void logIn(const char* uid) {
        ownseed::logInAs(uid);
        AppState& s = appState();
        s.gOpt_ServiceTypeLabel_1 = QStringLiteral("Just Calibrate");
        s.gOpt_ServiceTypeLabel_2 = QStringLiteral("Repair if needed - call first");
        s.gOpt_ServiceTypeLabel_3 = QStringLiteral("Provide As-Found data");
    }

    frm_Reports_Canned& screen() {
        if (!mScreen) {
            mScreen = std::make_unique<frm_Reports_Canned>();
            mScreen->show();
            QApplication::setActiveWindow(mScreen.get());
        }
        return *mScreen;
    }

    // Types text into the filter cell of a column by its caption. A report that
    // failed to load has no such cell: that fails here, not as a crash that
    // would hide every later failure of the program.
    void setFilterText(const char* caption, const QString& text) {
        const int column = screen().model().columnOf(QString::fromLatin1(caption));
        ASSERT_GE(column, 0) << caption;
        QLineEdit* cell = screen().GridHeader->filterCell(column);
        ASSERT_NE(cell, nullptr) << caption;
        cell->setText(text);
    }

    // Changes the own tables as the system manager does, so that their
    // triggers run as they do for the program.
    void asManager(const QString& sql, const QVariantList& params = {}) {
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        qv.execute(sql, params);
    }

    // The report node "N. title" of a group (0 What's Out, 1 Returned item
    // History, 2 Vendors); number counts from 1.
    QTreeWidgetItem* node(int group, int number) {
        return screen().TreeView1->topLevelItem(group)->child(number - 1);
    }

    // Selects a report in the tree and runs it.
    void run(int group, int number) {
        screen().TreeView1->setCurrentItem(node(group, number));
        screen().RunQuery();
    }

    // One column of the rows the grid shows, in the grid's order, as text.
    QStringList shown(const QString& caption) {
        const ReportTableModel& m = screen().model();
        const int c = m.columnOf(caption);
        EXPECT_GE(c, 0) << caption.toStdString();
        QStringList out;
        for (int r = 0; c >= 0 && r < m.rowCount(); ++r)
            out << m.displayText(r, c);
        return out;
    }

    QStringList captions() {
        QStringList out;
        const ReportTableModel& m = screen().model();
        for (int c = 0; c < m.columnCount(); ++c)
            out << m.column(c).caption;
        return out;
    }

    // The error locations reported so far.
    QStringList errorLocations() const {
        const QString head = QStringLiteral("An error has occured in module:\n");
        QStringList out;
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
            for (const QString& label : d.labels)
                if (label.startsWith(head))
                    out << label.mid(head.size());
        return out;
    }

    ui::ScriptedUi script;
    std::unique_ptr<frm_Reports_Canned> mScreen;
};
