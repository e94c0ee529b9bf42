/*
 * Builds the log-on dialog that asks for a user name and password for the data source in gDSN. The
 * constructor lays out the widgets and calls Form_Load, which fills both boxes from gUID and gPWD,
 * so the shared state must hold these values before the dialog is built. OK writes the trimmed
 * texts back and accepts. Cancel, the Escape handler and the close box all end in cmdCancel_Click,
 * which sets gLogonCancelled. An event filter on the two boxes turns Return into moving on or OK,
 * and selects a box's text when it gains focus.
 */
#include "frm_ODBCLogon.h"

#include "core/AppState.h"
#include "core/ErrorReporting.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Only the first 100 characters are selected on entering a box.
constexpr int kSelectChars = 100;

QLineEdit* boldBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    return box;
}

bool isReturn(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

frm_ODBCLogon::frm_ODBCLogon(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                             Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frm_ODBCLogon"));

    lblUID = new QLabel(QStringLiteral("User Name:"), this);
    lblUID->setObjectName(QStringLiteral("lblUID"));
    lblPWD = new QLabel(QStringLiteral("Password:"), this);
    lblPWD->setObjectName(QStringLiteral("lblPWD"));
    txtUID = boldBox(QStringLiteral("txtUID"), this);
    txtPWD = boldBox(QStringLiteral("txtPWD"), this);
    txtPWD->setEchoMode(QLineEdit::Password);
    txtPWD->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    lblUID->setBuddy(txtUID);
    lblPWD->setBuddy(txtPWD);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Turned off so that Return in a box is not taken by an auto-default button; the event filter
    // decides what Return does instead.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(lblUID, 0, 0);
    fields->addWidget(txtUID, 0, 1);
    fields->addWidget(lblPWD, 1, 0);
    fields->addWidget(txtPWD, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized. The user box's minimum width
    // of 28 average characters also sets the width of the password box below it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtUID->setMinimumWidth(fontMetrics().averageCharWidth() * 28);

    setTabOrder(txtUID, txtPWD);
    setTabOrder(txtPWD, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &frm_ODBCLogon::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frm_ODBCLogon::cmdCancel_Click);
    txtUID->installEventFilter(this);
    txtPWD->installEventFilter(this);

    Form_Load();
}

void frm_ODBCLogon::Form_Load() {
    reportErrors("frm_ODBCLogon.Form_Load", [&] {
        AppState& s = appState();
        setWindowTitle(QStringLiteral("Logon to '") + s.gDSN.toLower() + QStringLiteral("'"));
        // Cleared on each load so that a cancel from an earlier log-on does not carry over.
        s.gLogonCancelled = false;
        txtUID->setText(s.gUID);
        txtPWD->setText(s.gPWD);
    });
}

void frm_ODBCLogon::cmdOK_Click() {
    reportErrors("frm_ODBCLogon.cmdOK_Click", [&] {
        ui::setBusy(true);
        AppState& s = appState();
        // Leading and trailing blanks are dropped, so "  bob " is stored as "bob"; the password is
        // trimmed the same way.
        s.gUID = txtUID->text().trimmed();
        s.gPWD = txtPWD->text().trimmed();
        accept();
    });
}

void frm_ODBCLogon::cmdCancel_Click() {
    reportErrors("frm_ODBCLogon.cmdCancel_Click", [&] {
        appState().gLogonCancelled = true;
        // Calls the base class directly, because this class's reject() calls back into this method
        // and would recurse without end.
        QDialog::reject();
    });
}

void frm_ODBCLogon::reject() {
    cmdCancel_Click();
}

void frm_ODBCLogon::escapePressed() {
    cmdCancel->click();
}

void frm_ODBCLogon::txtUID_GotFocus() {
    // Selects from the start up to 100 characters: a 5-character name selects all 5, and a
    // 150-character one only the first 100.
    reportErrors("frm_ODBCLogon.txtUID_GotFocus",
                 [&] { txtUID->setSelection(0, qMin(kSelectChars, int(txtUID->text().size()))); });
}

void frm_ODBCLogon::txtPWD_GotFocus() {
    reportErrors("frm_ODBCLogon.txtPWD_GotFocus",
                 [&] { txtPWD->setSelection(0, qMin(kSelectChars, int(txtPWD->text().size()))); });
}

bool frm_ODBCLogon::txtUID_KeyPress(int key) {
    return reportErrors("frm_ODBCLogon.txtUID_KeyPress", false, [&] {
        if (!isReturn(key))
            return false;
        // Returning true consumes the key, so the box never sees the Return.
        focusNextChild();
        return true;
    });
}

bool frm_ODBCLogon::txtPWD_KeyPress(int key) {
    return reportErrors("frm_ODBCLogon.txtPWD_KeyPress", false, [&] {
        if (!isReturn(key))
            return false;
        cmdOK_Click();
        return true;
    });
}

bool frm_ODBCLogon::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == txtUID)
            return txtUID_KeyPress(key);
        if (watched == txtPWD)
            return txtPWD_KeyPress(key);
    } else if (event->type() == QEvent::FocusIn) {
        // Selecting at once would be undone by the mouse press that brought
        // the focus; after it, the selection stays.
        if (watched == txtUID)
            QMetaObject::invokeMethod(this, &frm_ODBCLogon::txtUID_GotFocus, Qt::QueuedConnection);
        else if (watched == txtPWD)
            QMetaObject::invokeMethod(this, &frm_ODBCLogon::txtPWD_GotFocus, Qt::QueuedConnection);
    }
    // Other keys and all focus events go on to the base handling, so the boxes still take focus
    // and ordinary typing.
    return QDialog::eventFilter(watched, event);
}

void frm_ODBCLogon::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // Centres on the available area of the dialog's screen, or the primary screen if it has
        // none. An area of 1920×1040 at the origin has centre (959, 519), so a 300×120 frame moves
        // to (809, 459).
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}
