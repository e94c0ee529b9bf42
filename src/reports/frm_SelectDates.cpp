/*
 * A fixed-size modal dialog that shows calibration date lines supplied by the caller and returns
 * the chosen row index through appState().gDialogReturn. The caller fills the list with setLines.
 * OK, a double-click on a line, and Return or Enter in the list all go through OKButton_Click,
 * which stores the current row as text and accepts. Cancel clears the return value and rejects.
 * Each handler runs inside reportErrors under its own location name.
 */
#include "frm_SelectDates.h"

#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "hostdb/WindowPlacement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the location that reportErrors shows for a handler, with the form's name in front.
QString location(const char* handler) {
    return QStringLiteral("Sendaway.frm_SelectDates.") + QLatin1String(handler);
}

} // namespace

frm_SelectDates::frm_SelectDates(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_SelectDates"));
    setWindowTitle(QStringLiteral("Select date of calibration..."));
    lbl_Dates = new QLabel(QStringLiteral("Calibration Dates"), this);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Dates);
    layout->addWidget(List1);
    layout->addLayout(buttons);
    setFixedSize(320, 260);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // A double-click takes the OK path. The outer reportErrors gives it its own location,
    // List1_DblClick.
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this] { reportErrors(location("List1_DblClick"), [&] { OKButton_Click(); }); });
    // The filter lets eventFilter see the list's key presses before the list handles them.
    List1->installEventFilter(this);
    reportErrors(location("Form_Load"), [&] { General::CenterForm(*this); });
}

void frm_SelectDates::setLines(const QStringList& lines) {
    List1->clear();
    List1->addItems(lines);
    // Row 0 is selected only when lines exist. An empty list keeps currentRow at -1, which OK
    // turns into an empty return.
    if (!lines.isEmpty())
        List1->setCurrentRow(0);
    List1->setFocus();
}

void frm_SelectDates::OKButton_Click() {
    reportErrors(location("OKButton_Click"), [&] {
        const int row = List1->currentRow();
        // The third line (row 2) gives "2". No current row (-1) gives an empty string, the same
        // result as Cancel.
        appState().gDialogReturn = row < 0 ? QString() : QString::number(row);
        accept();
    });
}

void frm_SelectDates::CancelButton_Click() {
    reportErrors(location("CancelButton_Click"), [&] {
        appState().gDialogReturn.clear();
        reject();
    });
}

bool frm_SelectDates::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            reportErrors(location("List1_KeyPress"), [&] { OKButton_Click(); });
            // Returning true consumes the key, so neither the list nor the dialog handles it as
            // well.
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}
