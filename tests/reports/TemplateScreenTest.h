#pragma once

#include "core/AppState.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportRun.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/frm_AssetPrompt.h"
#include "reports/frm_Reports_Crystal.h"
#include "reports/frm_SelectDates.h"
#include "schema/Options.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"
#include "support/SharedLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A seeded test host with a LAB1 user logged in as start-up leaves it, the
// host's report folder as gReportDir and a script answering the UI.
class TemplateScreenTest : public HostTest {
protected:
    void SetUp() override {
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ownseed::seed(*this);
        ownseed::logInAs(hoststub::kLab1Uid);
        appState().gReportDir = reportDir();
    }
    void TearDown() override {
        mScreen.reset();
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    // A sample template of the demo installation, copied into the report folder.
    void addSample(const QString& name) {
        const QDir samples(QStringLiteral(SENDAWAY_SAMPLES_DIR));
        QFile::copy(samples.filePath(name), QDir(reportDir()).filePath(name));
        QFile::copy(samples.filePath(QStringLiteral("logo.png")),
                    QDir(reportDir()).filePath(QStringLiteral("logo.png")));
    }
    void addTemplate(const QString& name, const QString& text) {
        QFile f(QDir(reportDir()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    frm_Reports_Crystal& screen() {
        if (!mScreen) {
            mScreen = std::make_unique<frm_Reports_Crystal>();
            mScreen->show();
            QApplication::setActiveWindow(mScreen.get());
        }
        return *mScreen;
    }

    // Chooses an option as the user does from the keyboard.
    void choose(QWidget* option) {
        QApplication::setActiveWindow(&screen());
        option->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }

    QStringList files() {
        QStringList out;
        for (int i = 0; i < screen().File1->count(); ++i)
            out << screen().File1->item(i)->text();
        return out;
    }

    // Selects a file of the list and presses Enter there, as the user does.
    void previewByEnter(const QString& name) {
        const auto found = screen().File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        screen().File1->setCurrentItem(found.first());
        QApplication::setActiveWindow(&screen());
        screen().File1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // One column of the current report's rows, as text.
    QStringList column(const QString& name) {
        QStringList out;
        const report::ReportRun* run = screen().currentReport();
        if (!run)
            return out;
        const int c = run->rows.fieldIndex(name);
        EXPECT_GE(c, 0) << name.toStdString();
        for (int r = 0; c >= 0 && r < run->rowCount(); ++r)
            out << run->value(r, c).toString();
        return out;
    }

    // Types into the asset box of the prompt and presses a key there.
    static void typeAsset(frm_AssetPrompt& d, const QString& text, Qt::Key key = Qt::Key_Return) {
        QApplication::setActiveWindow(&d);
        d.cbo_Asset->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), key);
    }

    // The text pdftotext reads from a PDF file.
    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    ui::ScriptedUi script;
    std::unique_ptr<frm_Reports_Crystal> mScreen;
};
