// The shipping screen's item picker: an inventory list in the list viewer,
// without the items that are out or listed, whose chosen rows join the list.

#include "ItemsOut.h"
#include "ShipListModel.h"
#include "ShippingSql.h"
#include "core/ErrorReporting.h"
#include "frm_ListViewer.h"
#include "frm_Ship_Stuff.h"
#include "hostdb/FieldTitles.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "platform/ui/Ui.h"
#include "vendors/VendorListCombo.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>

namespace {

// Fills the item list from an inventory pick. mnuSelect_Click puts the pick's SQL, titles and
// hidden columns into the shared appState() fields and runs frm_ListViewer modally. When the
// viewer leaves a key in gListKey, addChosenRows parses gListRow into new gShipList rows. A scope
// guard restores the cursor, widths, focus and the Clear button whether the pick succeeds, fails
// or is cancelled.
const QString kPickerLocation = QStringLiteral("frm_Ship_Stuff.mnuSelect_Click");

// Window captions for picker entries 0 to 3. mnuSelect_Click indexes this table directly, so only
// those four indexes are valid.
const char* const kCaptions[4] = {"All Items...", "Items due this month...",
                                  "Items due next month...", "Items overdue..."};

QString title(const char* field, int form) {
    return General::GetFldTitle(QString::fromLatin1(field), form);
}

} // namespace

// The menu opens just below the button, with entry 2 as its active action.
void frm_Ship_Stuff::cmd_AddfromList_Click() {
    reportErrors(QStringLiteral("frm_Ship_Stuff.cmd_AddfromList_Click"), [&] {
        mnuPopup->popup(cmd_AddfromList->mapToGlobal(QPoint(0, cmd_AddfromList->height())),
                        mnuSelect[2]);
    });
}

void frm_Ship_Stuff::mnuSelect_Click(int index) {
    AppState& s = appState();
    ui::setBusy(true);
    // Declared before reportErrors, so it runs after the pick whether it ends normally, returns
    // early or throws.
    const auto finish = qScopeGuard([&] {
        AutoSetWidth();
        lb_Vendor->setFocus();
        cmd_ClearUUT->setEnabled(true);
        ui::setBusy(false);
    });
    reportErrors(kPickerLocation, [&] {
        // Lets the busy cursor show before the query work starts.
        ui::doEvents();
        // The previous pick's selection and key are cleared, so a key present after the viewer
        // closes comes from this pick.
        s.gListRow.clear();
        s.gListKey.clear();
        s.gListKeyTitle = mAssetTitle;
        tb_AssetNumber->clear();

        ShippingSql::InventoryPick pick;
        pick.entry = ShippingSql::PickerEntry(index);
        pick.segregate = s.gSegregate;
        // Column titles for the viewer. The customer title is left empty unless the customer menu
        // is shown.
        pick.titles = {title("4201", 7),
                       title("4202", 7),
                       title("4203", 7),
                       title("4204", 7),
                       title("4206", 7),
                       title("2301", 8),
                       s.gShowCustomerMenu ? title("4602", 11) : QString()};
        pick.showCustomerMenu = s.gShowCustomerMenu;
        pick.exclusion = ItemsOut::Current();
        pick.currentMonth = Clock::today().month();
        s.gListSQL = ShippingSql::mnuSelect_ListSQL(pick);
        // Mtag is hidden in the viewer but stays in each chosen row, where addChosenRows reads it.
        s.gListHideCols = QStringLiteral("mtag");

        frm_ListViewer viewer(this);
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // Without any screen, 768 pixels is used as the height. The viewer gets 80% of it; a
        // 1080-pixel screen gives 864.
        const int screenHeight = screen ? screen->geometry().height() : 768;
        viewer.resize(Twips::toPixelsX(s.gShowCustomerMenu ? 10000 : 8500),
                      int(screenHeight * 0.8));
        QString caption = QString::fromLatin1(kCaptions[index]);
        // Segregates other than QV are named in the caption, for example "All Items...(LAB)".
        if (s.gSegregate != QLatin1String("QV"))
            caption += QLatin1Char('(') + s.gSegregate + QLatin1Char(')');
        viewer.setWindowTitle(caption);
        viewer.setExtendedSelection(true);
        viewer.setToolBarOnTop(true);
        ui::execModal(viewer);

        if (!s.gListKey.trimmed().isEmpty())
            addChosenRows(s.gListRow);
    });
}

// Reads fields 0, 1, 2 and 4 of each chosen row into the grid, and field 6 as the Mtag. Picked
// rows get a return date seven days from today and a cost center from the segregate's Location
// table. No out or already-listed check runs here.
void frm_Ship_Stuff::addChosenRows(const QString& chosenRows) {
    AppState& s = appState();
    QStringList rows = chosenRows.split(QStringLiteral("\r\n"));
    // For example, "A…\r\nB…\r\n" splits into three pieces and the empty last one is dropped. A
    // single piece with no break is kept.
    if (rows.size() > 1)
        rows.removeLast(); // every chosen row ends with a line break
    // When no field separator is set, the ASCII unit separator (code 31) is used.
    const QString sep = s.gFieldSep.isEmpty() ? QString(QChar(31)) : s.gFieldSep;
    for (const QString& row : rows) {
        const QStringList v = row.split(sep);
        const QString asset = v.value(0);
        const QString mtag = v.value(6);
        s.gShipList << newRow(
            asset, v.value(1), v.value(2), v.value(4), mtag, Clock::today().addDays(7),
            costCenterOf(asset, mtag, s.gSegregate + QStringLiteral(".Location")));
    }
    ui::doEvents();
    mShipModel->rebind();
}
