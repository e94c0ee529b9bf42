#pragma once

#include "LoginFixture.h"
#include "app/TaskScreens.h"
#include "app/frm_GetQVpassword.h"
#include "platform/db/Connection.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"

#include <QDialog>
#include <QLabel>

// The program started on a test host as main() starts it, with an empty
// screen registry, helpers for the system manager's password dialog, and
// stand-in task screens that record that they were opened.
class StartedMain : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        TaskScreens::clear();
    }
    void TearDown() override {
        TaskScreens::clear();
        LoginTest::TearDown();
    }

    std::unique_ptr<frm_Main> start(const QString& commandLine = {}) {
        auto main = makeMain(commandLine);
        main->MDIForm_Load();
        return main;
    }
    // Starts with trelmo.ini logging in as a demo user.
    std::unique_ptr<frm_Main> startAs(const char* uid, const QString& commandLine = {}) {
        writeLogin(fullText(uid));
        return start(commandLine);
    }

    // The next system manager dialog: types uid and pwd and presses OK.
    void answerManager(const QString& uid, const QString& pwd) {
        script.onModal<frm_GetQVpassword>([=](frm_GetQVpassword& d) {
            d.Text_UID->setText(uid);
            d.Text_PWD->setText(pwd);
            d.OKButton->click();
        });
    }
    void answerManager() {
        answerManager(QStringLiteral("QV"), password(hoststub::kSystemManagerUid));
    }
    void cancelManager() {
        script.onModal<frm_GetQVpassword>([](frm_GetQVpassword& d) { d.CancelButton->click(); });
    }
    int managerDialogs() const {
        return int(script.dialogsOf(QStringLiteral("frm_GetQVpassword")).size());
    }

    // A stand-in screen for a task: a plain dialog named after it.
    static void registerStandIn(Task task, const QString& name) {
        TaskScreens::registerScreen(task, [name](QWidget* parent) {
            auto d = std::make_unique<QDialog>(parent);
            d->setObjectName(name);
            return d;
        });
    }
    // Names of the stand-in screens opened so far, in order.
    QStringList opened() const {
        QStringList names;
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("QDialog")))
            names << d.objectName;
        return names;
    }

    // A connection of the system manager, for arranging and checking rows.
    static std::unique_ptr<db::Connection> asManager() {
        auto c = std::make_unique<db::Connection>();
        c->open(ownseed::login(hoststub::kSystemManagerUid));
        return c;
    }
    // Writes to the program's own tables go through the engine's dialect,
    // which keeps their audit columns.
    static void runAsManager(const QString& sql) { asManager()->execute(sql); }
    int count(const QString& table) {
        return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
    bool tableExists(const QString& table) {
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                     "AND lower(name) = lower(?)"),
                      {table})
                   .toInt() > 0;
    }
};
