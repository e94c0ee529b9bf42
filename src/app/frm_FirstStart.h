#pragma once

#include "FirstStart.h"
#include "platform/ui/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The first start on a computer with no host configuration: the user tries
// the demo or names the laboratory's server. The dialog only gathers the
// choice; FirstStart sets it up.
class frm_FirstStart : public ui::Screen {
    Q_OBJECT

public:
    enum class Choice { None, Demo, Server };

    explicit frm_FirstStart(QWidget* parent = nullptr);

    Choice choice() const { return mChoice; }
    FirstStart::ServerSettings serverSettings() const;

    QStackedWidget* pages;
    QLabel* lblWelcome;
    QPushButton* cmdDemo;
    QPushButton* cmdServer;
    QLineEdit* txtServer;
    QLineEdit* txtPort;
    QLineEdit* txtDatabase;
    QLineEdit* txtUser;
    QPushButton* cmdConnect;
    QPushButton* cmdBack;
    QPushButton* cmdCancel;

public Q_SLOTS:
    void cmdDemo_Click();
    void cmdServer_Click();
    void cmdConnect_Click();
    void cmdBack_Click();

protected:
    // Nothing is set up: Escape cancels, as the Cancel button does.
    void escapePressed() override;

private:
    Choice mChoice = Choice::None;
};
