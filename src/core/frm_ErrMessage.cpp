/*
 * Builds the fixed-size error dialog in code. Two helpers make the bold headings and the wrapping
 * text labels. The constructor arranges icon, headings, texts, separator and Close button in
 * nested layouts. showEvent centres the dialog on its screen each time it is shown, and Close
 * accepts it, which ends the caller's modal run.
 */
#include "frm_ErrMessage.h"

#include "platform/Twips.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* boldLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* textLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text can be selected with the mouse but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

frm_ErrMessage::frm_ErrMessage(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frm_ErrMessage"));
    // The size is given in twips (5475 by 3825) and converted by Twips::toPixels; the fixed size
    // stops the user resizing the dialog.
    setFixedSize(Twips::toPixels(5475, 3825));

    imgAlert = new QLabel(this);
    imgAlert->setObjectName(QStringLiteral("imgAlert"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    imgAlert->setPixmap(style()
                            ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                            .pixmap(iconSize, iconSize));
    imgAlert->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    lblWarning = boldLabel(QStringLiteral("Warning..."), QStringLiteral("lblWarning"), this);
    lblMsg = textLabel(QStringLiteral("lblMsg"), this);

    linSeparator = new QFrame(this);
    linSeparator->setObjectName(QStringLiteral("linSeparator"));
    linSeparator->setFrameShape(QFrame::HLine);
    linSeparator->setFrameShadow(QFrame::Sunken);

    lblErrorInfo =
        boldLabel(QStringLiteral("Error Information"), QStringLiteral("lblErrorInfo"), this);
    lblDetailedMsg = textLabel(QStringLiteral("lblDetailedMsg"), this);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // As the default button, Close is triggered by Enter.
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &frm_ErrMessage::cmdClose_Click);

    auto* top = new QGridLayout;
    // The icon spans both rows beside the heading and the message. Column 1 and row 1 take the
    // spare space, so the message grows while the icon stays in its corner.
    top->addWidget(imgAlert, 0, 0, 2, 1);
    top->addWidget(lblWarning, 0, 1);
    top->addWidget(lblMsg, 1, 1);
    top->setColumnStretch(1, 1);
    top->setRowStretch(1, 1);
    top->setHorizontalSpacing(Twips::toPixelsX(240));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(linSeparator);
    layout->addWidget(lblErrorInfo);
    // The stretch factors of 1 on the top block and the detail text share any extra height between
    // the two texts.
    layout->addWidget(lblDetailedMsg, 1);
    layout->addLayout(buttons);
}

void frm_ErrMessage::cmdClose_Click() {
    accept();
}

void frm_ErrMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}
