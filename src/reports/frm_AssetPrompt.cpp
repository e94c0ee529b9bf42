/*
 * Builds the asset prompt: an editable box whose drop-down is filled from the database only the
 * first time it opens, OK and Cancel buttons, and a red message that stays hidden until it is
 * needed. OK, or Enter in the box, trims the typed text and checks it with General::ValidAsset.
 * When the asset is found, the text goes to appState().gAssetNumber and the dialog is accepted;
 * otherwise the message shows. Cancel or Escape clears gAssetNumber and rejects. Any key typed in
 * the box hides the message again.
 */
#include "frm_AssetPrompt.h"

#include "TemplateSql.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "hostdb/Assets.h"
#include "hostdb/FieldTitles.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

namespace {

// The asset box reads its rows when it is dropped down for the first time.
class AssetBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs each time the drop-down opens, before the popup shows, so that the rows fillList reads
    // are in place when the popup appears. When it is empty, nothing is called.
    std::function<void()> beforeDrop;

    void showPopup() override {
        if (beforeDrop)
            beforeDrop();
        QComboBox::showPopup();
    }
};

// The widest asset number the host keeps (I4201 is char(30)).
constexpr int kAssetLength = 30;

} // namespace

frm_AssetPrompt::frm_AssetPrompt(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_AssetPrompt"));
    lbl_Prompt = new QLabel(QStringLiteral("Enter Asset Number:"), this);
    auto* box = new AssetBox(this);
    // fillList guards itself with mFilled, so only the first drop-down reads the database and
    // every later one costs nothing.
    box->beforeDrop = [this] { fillList(); };
    cbo_Asset = box;
    cbo_Asset->setObjectName(QStringLiteral("cbo_Asset"));
    cbo_Asset->setEditable(true);
    // Asset numbers the user types are never added to the list.
    cbo_Asset->setInsertPolicy(QComboBox::NoInsert);
    // The user cannot type more characters than the host's asset number holds.
    cbo_Asset->lineEdit()->setMaxLength(kAssetLength);
    cbo_Asset->setMinimumWidth(220);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setToolTip(QStringLiteral("OK"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setToolTip(QStringLiteral("Cancel"));
    lbl_Message = new QLabel(QStringLiteral("Asset number cannot be located. Try again!"), this);
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message->setStyleSheet(QStringLiteral("color: red"));
    lbl_Message->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Prompt);
    layout->addWidget(cbo_Asset);
    layout->addWidget(lbl_Message);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // Both objects are watched because, in an editable box, typed keys reach the line edit rather
    // than the box.
    cbo_Asset->installEventFilter(this);
    cbo_Asset->lineEdit()->installEventFilter(this);
    cbo_Asset->setFocus();
}

void frm_AssetPrompt::fillList() {
    if (mFilled)
        return;
    // The flag is set before the read, so a read that fails is not tried again at the next
    // drop-down.
    mFilled = true;
    reportErrors(QStringLiteral("frm_AssetPrompt.Form_Load"), [&] {
        AppState& s = appState();
        db::Recordset rows = s.gConn->openRecordset(TemplateSql::AssetPromptList(s.gSegregate));
        // The model is parented to the box, so it is deleted with it. Its first of three columns,
        // the asset number, is the one shown in the edit field.
        auto* model = new QStandardItemModel(0, 3, cbo_Asset);
        model->setHorizontalHeaderLabels({General::GetFldTitle(QStringLiteral("4201"), 7),
                                          General::GetFldTitle(QStringLiteral("4202"), 7),
                                          General::GetFldTitle(QStringLiteral("4203"), 7)});
        for (int r = 0; r < rows.recordCount(); ++r) {
            QList<QStandardItem*> row;
            for (int c = 0; c < 3; ++c)
                row << new QStandardItem(rows.valueAt(r, c).toString());
            model->appendRow(row);
        }
        // Changing the model and the view can change the current item and, with it, the edit text;
        // the text typed so far is kept here and put back at the end.
        const QString typed = cbo_Asset->currentText();
        auto* view = new QTableView(cbo_Asset);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->setShowGrid(false);
        cbo_Asset->setModel(model);
        cbo_Asset->setView(view);
        cbo_Asset->setModelColumn(0);
        view->resizeColumnsToContents();
        // The popup is made wide enough for all three fitted columns, plus a little room, so that
        // none is cut.
        view->setMinimumWidth(view->horizontalHeader()->length() + 24);
        cbo_Asset->setEditText(typed);
    });
}

void frm_AssetPrompt::OKButton_Click() {
    const QString asset = cbo_Asset->currentText().trimmed();
    // A result of 0 means the asset cannot be located; the dialog stays open showing the red
    // message.
    if (General::ValidAsset(asset) == 0) {
        lbl_Message->show();
        return;
    }
    appState().gAssetNumber = asset;
    accept();
}

void frm_AssetPrompt::CancelButton_Click() {
    // Cleared so that the caller can tell a cancel apart from an accepted asset by the empty
    // value.
    appState().gAssetNumber.clear();
    reject();
}

// Escape takes the same path as Cancel, so gAssetNumber is cleared here too.
void frm_AssetPrompt::escapePressed() {
    CancelButton_Click();
}

bool frm_AssetPrompt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The message stays only until the user types again.
        lbl_Message->hide();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OKButton_Click();
            // Enter is consumed so that it goes no further than the OK check.
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}
