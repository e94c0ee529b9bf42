/*
 * Builds the system manager's password dialog and ties it to AppState: Form_Load takes caption and
 * message from it and marks the dialog cancelled with empty id and password, and only an accepted
 * OK writes the id and password back and clears the cancelled flag. Key and focus events of the
 * two boxes reach their handlers through an event filter: Return moves from the id box to the
 * password box and acts as OK there, and entering a box selects its text. Each handler runs inside
 * reportErrors under the frm_InputBox names.
 */
#include "frm_GetQVpassword.h"

#include "core/AppState.h"
#include "core/ErrorReporting.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Only the first 100 characters are selected on entering a box.
constexpr int kSelectChars = 100;
// The alert icon's side in pixels; the fields' label column gets at least this plus the 8-pixel
// gap beside the icon.
constexpr int kAlertSize = 32;

// Both the main Return key and the keypad Enter key count.
bool isReturn(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QFont bold(QFont font) {
    font.setBold(true);
    return font;
}

} // namespace

// A dialog with a fixed size, a title and a close button only.
frm_GetQVpassword::frm_GetQVpassword(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frm_GetQVpassword"));
    setWindowIcon(QIcon());

    img_Alert = new QLabel(this);
    img_Alert->setObjectName(QStringLiteral("img_Alert"));
    img_Alert->setPixmap(style()
                             ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                             .pixmap(kAlertSize, kAlertSize));
    img_Alert->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lbl_Notice = new QLabel(QStringLiteral("Notice..."), this);
    lbl_Notice->setObjectName(QStringLiteral("lbl_Notice"));
    lbl_Notice->setFont(bold(lbl_Notice->font()));
    lbl_Message = new QLabel(this);
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message->setWordWrap(true);
    lbl_Message->setMinimumWidth(fontMetrics().averageCharWidth() * 42);

    lbl_UID = new QLabel(QStringLiteral("User ID"), this);
    lbl_UID->setObjectName(QStringLiteral("lbl_UID"));
    lbl_PWD = new QLabel(QStringLiteral("Password"), this);
    lbl_PWD->setObjectName(QStringLiteral("lbl_PWD"));
    Text_UID = new QLineEdit(this);
    Text_UID->setObjectName(QStringLiteral("Text_UID"));
    Text_PWD = new QLineEdit(this);
    Text_PWD->setObjectName(QStringLiteral("Text_PWD"));
    Text_PWD->setEchoMode(QLineEdit::Password);
    Text_PWD->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Text_PWD->setFont(bold(Text_PWD->font()));
    lbl_UID->setBuddy(Text_UID);
    lbl_PWD->setBuddy(Text_PWD);

    // Both buttons have autoDefault off, so a focused button does not take Return; Return in the
    // boxes is handled by the event filter.
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);

    auto* text = new QVBoxLayout;
    text->addWidget(lbl_Notice);
    text->addWidget(lbl_Message);
    auto* top = new QHBoxLayout;
    top->addWidget(img_Alert, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(text, 1);
    auto* fields = new QGridLayout;
    fields->addWidget(lbl_UID, 0, 0);
    fields->addWidget(Text_UID, 0, 1);
    fields->addWidget(lbl_PWD, 1, 0);
    fields->addWidget(Text_PWD, 1, 1);
    fields->setColumnMinimumWidth(0, kAlertSize + 8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab goes id, password, OK, Cancel; focusNextChild in Text_UID_KeyPress follows this order.
    setTabOrder(Text_UID, Text_PWD);
    setTabOrder(Text_PWD, OKButton);
    setTabOrder(OKButton, CancelButton);

    connect(OKButton, &QPushButton::clicked, this, &frm_GetQVpassword::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frm_GetQVpassword::CancelButton_Click);
    // Routes the boxes' key presses and focus gains through eventFilter to the handlers below.
    Text_UID->installEventFilter(this);
    Text_PWD->installEventFilter(this);

    // Runs in the constructor, so the AppState fields are reset as soon as the dialog exists,
    // before it is shown.
    Form_Load();
}

void frm_GetQVpassword::Form_Load() {
    reportErrors("frm_InputBox.Form_Load", [&] {
        AppState& s = appState();
        setWindowTitle(s.gPwdDlgCaption);
        lbl_Message->setText(s.gPwdDlgMessage);
        // Cancelled until OK succeeds, so closing by the title bar's button also leaves the dialog
        // cancelled.
        s.gPwdDlgCancelled = true;
        s.gPwdDlgUserID.clear();
        s.gPwdDlgPassword.clear();
        Text_UID->clear();
        Text_PWD->clear();
        Text_UID->setFocus();
    });
}

void frm_GetQVpassword::OKButton_Click() {
    reportErrors("frm_InputBox.OKButton_Click", [&] {
        // Both are trimmed: " QV " passes as the id, and a password of blanks counts as empty.
        const QString uid = Text_UID->text().trimmed();
        const QString pwd = Text_PWD->text().trimmed();
        // The id must be "qv" in any case; any other id is refused and the dialog stays open on
        // the id box.
        if (uid.toLower() != QLatin1String("qv")) {
            ui::msgBox(QStringLiteral("Incorrect Log-in."), ui::Buttons::Ok, ui::Icon::Error,
                       QStringLiteral("Warning..."));
            Text_UID->setFocus();
            return;
        }
        // With no password, OK on the question goes back to the password box; Cancel rejects,
        // leaving gPwdDlgCancelled true from Form_Load.
        if (pwd.isEmpty()) {
            if (ui::msgBox(QStringLiteral("Re-enter the password?"), ui::Buttons::OkCancel,
                           ui::Icon::Warning, QStringLiteral("Warning")) == ui::Answer::Ok) {
                Text_PWD->setFocus();
                return;
            }
            QDialog::reject();
            return;
        }
        AppState& s = appState();
        // Written before accept so the caller finds them when exec returns.
        s.gPwdDlgCancelled = false;
        s.gPwdDlgUserID = uid;
        s.gPwdDlgPassword = pwd;
        accept();
    });
}

void frm_GetQVpassword::CancelButton_Click() {
    reportErrors("frm_InputBox.CancelButton_Click", [&] {
        // Set again so Cancel leaves the flag true whatever was written since Form_Load.
        appState().gPwdDlgCancelled = true;
        QDialog::reject();
    });
}

void frm_GetQVpassword::Text_UID_GotFocus() {
    // Selects at most the first kSelectChars characters: a 7-character id is selected whole, a
    // 150-character one only its first 100.
    Text_UID->setSelection(0, qMin(kSelectChars, int(Text_UID->text().size())));
}

void frm_GetQVpassword::Text_PWD_GotFocus() {
    Text_PWD->setSelection(0, qMin(kSelectChars, int(Text_PWD->text().size())));
}

bool frm_GetQVpassword::Text_UID_KeyPress(int key) {
    // An error in the handler is reported and the key is left to the box (false).
    return reportErrors("frm_InputBox.Text_UID_KeyPress", false, [&] {
        if (!isReturn(key))
            return false;
        // Moves focus as Tab does under the order set above, to the password box.
        focusNextChild();
        return true;
    });
}

bool frm_GetQVpassword::Text_PWD_KeyPress(int key) {
    return reportErrors("frm_InputBox.Text_PWD_KeyPress", false, [&] {
        if (!isReturn(key))
            return false;
        // Runs OK's checks; true so the box does not see the key as well.
        OKButton_Click();
        return true;
    });
}

bool frm_GetQVpassword::eventFilter(QObject* watched, QEvent* event) {
    // A key a handler takes (true) stops here; any other key goes on to the box.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Text_UID)
            return Text_UID_KeyPress(key);
        if (watched == Text_PWD)
            return Text_PWD_KeyPress(key);
    } else if (event->type() == QEvent::FocusIn) {
        // Selecting at once would be undone by the mouse press that brought
        // the focus; after it, the selection stays.
        if (watched == Text_UID)
            QMetaObject::invokeMethod(this, &frm_GetQVpassword::Text_UID_GotFocus,
                                      Qt::QueuedConnection);
        else if (watched == Text_PWD)
            QMetaObject::invokeMethod(this, &frm_GetQVpassword::Text_PWD_GotFocus,
                                      Qt::QueuedConnection);
    }
    // Other events, and the boxes' events not taken above, are left to the base class's filter.
    return QDialog::eventFilter(watched, event);
}

void frm_GetQVpassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Falls back to the primary screen while the window has no screen of its own.
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QRect frame = frameGeometry();
        // Centred across the screen, with its middle a third of the way down: on a 1080-pixel-high
        // screen with a 200-pixel frame, top = 360 - 100 = 260.
        move(area.left() + (area.width() - frame.width()) / 2,
             area.top() + area.height() / 3 - frame.height() / 2);
    }
    // The id box gets the focus each time the dialog is shown.
    Text_UID->setFocus();
}
