/*
 * Builds the first-start dialog as two stacked pages: the choice between the demo and a server,
 * and a form naming server, port, database and user. Demo accepts at once; Server flips to the
 * form, whose Connect checks the trimmed settings with FirstStart::checkServerSettings and accepts
 * only when no problem text comes back. The caller reads choice() and serverSettings() after exec.
 * Each place that sets the choice accepts straight after, so a rejected dialog always leaves it
 * None.
 */
#include "frm_FirstStart.h"

#include "platform/ui/Ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The object name lets the box be found by findChild.
QLineEdit* box(const QString& name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// Same idea for buttons, with autoDefault switched off below.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // A focused button does not become the default, so Return presses cmdConnect (the one default)
    // rather than whichever button has focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

frm_FirstStart::frm_FirstStart(QWidget* parent) : ui::Screen(parent) {
    setObjectName(QStringLiteral("frm_FirstStart"));
    setWindowTitle(QStringLiteral("Welcome to Sendaway"));

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    auto* choosing = new QWidget(pages);
    lblWelcome = new QLabel(
        QStringLiteral("No host calibration database is set up for you on this computer.\n\n"
                       "Try the program on a demo host of its own, or connect to the host "
                       "database on your laboratory's server."),
        choosing);
    lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
    lblWelcome->setWordWrap(true);
    cmdDemo = button(QStringLiteral("cmdDemo"), QStringLiteral("Try the &demo"), choosing);
    cmdServer = button(QStringLiteral("cmdServer"),
                       QStringLiteral("&Connect to the laboratory's server"), choosing);
    auto* choosingLayout = new QVBoxLayout(choosing);
    choosingLayout->addWidget(lblWelcome);
    choosingLayout->addSpacing(12);
    choosingLayout->addWidget(cmdDemo);
    choosingLayout->addWidget(cmdServer);
    choosingLayout->addStretch();
    // The choice page is added first and so has index 0, the page cmdBack_Click returns to.
    pages->addWidget(choosing);

    auto* naming = new QWidget(pages);
    txtServer = box(QStringLiteral("txtServer"), QString(), naming);
    // Starts from the port a fresh ServerSettings holds.
    txtPort = box(QStringLiteral("txtPort"), FirstStart::ServerSettings().port, naming);
    // Only whole numbers from 1 to 65535, the TCP port range, can be typed.
    txtPort->setValidator(new QIntValidator(1, 65535, txtPort));
    txtDatabase = box(QStringLiteral("txtDatabase"), QString(), naming);
    txtUser = box(QStringLiteral("txtUser"), QString(), naming);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Server:"), txtServer);
    form->addRow(QStringLiteral("&Port:"), txtPort);
    form->addRow(QStringLiteral("&Database:"), txtDatabase);
    form->addRow(QStringLiteral("&User:"), txtUser);
    auto* note = new QLabel(QStringLiteral("Your password is asked when you log in."), naming);
    cmdConnect = button(QStringLiteral("cmdConnect"), QStringLiteral("C&onnect"), naming);
    cmdConnect->setDefault(true);
    cmdBack = button(QStringLiteral("cmdBack"), QStringLiteral("&Back"), naming);
    auto* namingButtons = new QHBoxLayout;
    namingButtons->addWidget(cmdBack);
    namingButtons->addStretch();
    namingButtons->addWidget(cmdConnect);
    auto* namingLayout = new QVBoxLayout(naming);
    namingLayout->addLayout(form);
    namingLayout->addWidget(note);
    namingLayout->addStretch();
    namingLayout->addLayout(namingButtons);
    // The form is index 1, the page cmdServer_Click shows.
    pages->addWidget(naming);

    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(bottom);
    setMinimumWidth(440);

    connect(cmdDemo, &QPushButton::clicked, this, &frm_FirstStart::cmdDemo_Click);
    connect(cmdServer, &QPushButton::clicked, this, &frm_FirstStart::cmdServer_Click);
    connect(cmdConnect, &QPushButton::clicked, this, &frm_FirstStart::cmdConnect_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frm_FirstStart::cmdBack_Click);
    // Cancel rejects without setting a choice.
    connect(cmdCancel, &QPushButton::clicked, this, &frm_FirstStart::reject);
    cmdDemo->setFocus();
}

// Each field is trimmed, so " lab-sql " is returned as "lab-sql"; the port stays text for
// checkServerSettings to judge.
FirstStart::ServerSettings frm_FirstStart::serverSettings() const {
    FirstStart::ServerSettings s;
    s.server = txtServer->text().trimmed();
    s.port = txtPort->text().trimmed();
    s.database = txtDatabase->text().trimmed();
    s.user = txtUser->text().trimmed();
    return s;
}

void frm_FirstStart::cmdDemo_Click() {
    mChoice = Choice::Demo;
    accept();
}

void frm_FirstStart::cmdServer_Click() {
    // Switching pages keeps what was typed, so Back and Server again return to the same values.
    pages->setCurrentIndex(1);
    txtServer->setFocus();
}

void frm_FirstStart::cmdBack_Click() {
    pages->setCurrentIndex(0);
    cmdServer->setFocus();
}

void frm_FirstStart::cmdConnect_Click() {
    // A non-empty problem text is shown and the dialog stays open on the form as typed.
    if (const QString problem = FirstStart::checkServerSettings(serverSettings());
        !problem.isEmpty()) {
        ui::msgBox(problem, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Set only after the check passes, immediately before accepting.
    mChoice = Choice::Server;
    accept();
}

void frm_FirstStart::escapePressed() {
    reject();
}
