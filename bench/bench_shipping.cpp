// Shipping figures on a large installation: 100,000 items and 200,000 work
// orders (10 % open), logged in as the unrestricted demo user, through the
// real shipping screen:
//   save    "Ship it..." for a list of 500 items (goal: under 1 s)
//   enter   one asset number typed into a list of 200, with the tests against
//           the host asset list and the open work orders (goal: under 50 ms)
//   picker  "All Items" until the list viewer shows its first rows (goal:
//           under 1 s)
//   paste   500 asset numbers pasted into the asset box, separated by
//           commas, and entered at once (goal: under 1 s)
//
// Run: build/bench/bench_shipping [--benchmark_filter=...]

#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "hostdb/CalibrationData.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/ReportTableModel.h"
#include "schema/Options.h"
#include "shipping/ShipListModel.h"
#include "shipping/frm_ListViewer.h"
#include "shipping/frm_Ship_Stuff.h"
#include "vendors/VendorListCombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

struct BigShipping {
    QTemporaryDir dir;
    ui::ScriptedUi script; // no prompt may wait for a user
    std::unique_ptr<frm_Ship_Stuff> screen;
    QList<ShipListRow> freeItems; // items with no open work order
    int viewerRows = 0;
    QString databasePath;

    BigShipping() {
        bigdata::Options options = bigdata::history(200000, 10);
        options.indexes = false; // added by the *_WithStatusIndex steps
        databasePath = bigdata::layOut(dir.path(), options).databasePath;

        bigdata::logInAsDemo();
        AppState& s = appState();

        db::Recordset items = s.gConn->openRecordset(QStringLiteral(
            "Select I4201, I4202, I4203, I4206, mtag from qv.inventory where mtag not in "
            "(select mTag from qv.ODQ_WorkOrders where WorkOrderStatus = 'open')"));
        for (int n = 0; n < 700 && !items.eof(); ++n, items.moveNext())
            freeItems << ShipListRow{
                items.value(0),     items.value(1),          items.value(2),
                items.value(3),     QStringLiteral("RMA-1"), QStringLiteral("25.00"),
                QDate(2024, 3, 29), QStringLiteral("CC-1"),  items.value(4)};

        script.onEveryModal<frm_ListViewer>([this](frm_ListViewer& v) {
            viewerRows = v.model().rowCount();
            v.cmd_Cancel->click();
        });
        QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"))
            .setValue(QStringLiteral("Start/VendorFilters"), QStringLiteral("0000"));
        screen = std::make_unique<frm_Ship_Stuff>();
        screen->show();
        QApplication::processEvents();
        screen->lb_Vendor->setCurrentIndex(0);
        screen->tb_WorkOrder->setText(QStringLiteral("WO-BENCH"));
    }

    void listItems(int count) {
        appState().gShipList = freeItems.mid(0, count);
        screen->shipListModel().rebind();
    }
};

BigShipping& shipping() {
    static BigShipping big;
    return big;
}

void BM_SaveShipmentOf500(benchmark::State& state) {
    BigShipping& b = shipping();
    for (auto _ : state) {
        state.PauseTiming();
        b.listItems(500);
        b.screen->tb_POnumber->setText(QStringLiteral("PO-BENCH"));
        b.screen->Timer1_Timer();
        state.ResumeTiming();
        b.screen->cmd_SaveRecord_Click();
        state.PauseTiming();
        if (!b.screen->cmd_ShipAnother->isVisible())
            state.SkipWithError("the shipment was not saved");
        b.screen->cmd_ShipAnother_Click();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveShipmentOf500)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EnterOneAssetIntoAListOf200(benchmark::State& state) {
    BigShipping& b = shipping();
    const QString asset = b.freeItems.at(600).value(0).toString();
    for (auto _ : state) {
        state.PauseTiming();
        b.listItems(200);
        b.screen->tb_AssetNumber->setText(asset);
        state.ResumeTiming();
        b.screen->cmd_Enter_Click();
        state.PauseTiming();
        if (appState().gShipList.size() != 201)
            state.SkipWithError("the asset was not added");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterOneAssetIntoAListOf200)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EnterPasted500Assets(benchmark::State& state) {
    BigShipping& b = shipping();
    QStringList assets;
    for (int n = 0; n < 500; ++n)
        assets << b.freeItems.at(n).value(0).toString();
    const QString pasted = assets.join(QStringLiteral(", "));
    for (auto _ : state) {
        state.PauseTiming();
        b.listItems(0);
        b.screen->tb_AssetNumber->setText(pasted);
        state.ResumeTiming();
        b.screen->cmd_Enter_Click();
        state.PauseTiming();
        if (appState().gShipList.size() != 500)
            state.SkipWithError("the assets were not all added");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterPasted500Assets)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PickerAllItems(benchmark::State& state) {
    BigShipping& b = shipping();
    b.listItems(0);
    for (auto _ : state)
        b.screen->mnuSelect_Click(0);
    state.counters["rows"] = b.viewerRows;
}
BENCHMARK(BM_PickerAllItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// The part of the picker that is the data layer's: its statement (as the
// last opening left it in gListSQL) read into a row set.
void BM_PickerStatementAlone(benchmark::State& state) {
    const QString sql = appState().gListSQL;
    for (auto _ : state) {
        db::Recordset rows = appState().gConn->openRecordset(sql);
        benchmark::DoNotOptimize(rows.recordCount());
    }
}
BENCHMARK(BM_PickerStatementAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same two steps once the work orders have an index on (WorkOrderStatus,
// mTag): the own tables' create batch has none, and the data layer takes no
// CREATE INDEX yet, so it is made here straight on the file.
void addStatusIndex() {
    static bool done = false;
    if (done)
        return;
    done = true;
    sqlite3* db = nullptr;
    sqlite3_open(shipping().databasePath.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE INDEX ODQ_WorkOrders_Open ON ODQ_WorkOrders (WorkOrderStatus, mTag)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_EnterOneAsset_WithStatusIndex(benchmark::State& state) {
    addStatusIndex();
    BM_EnterOneAssetIntoAListOf200(state);
}
BENCHMARK(BM_EnterOneAsset_WithStatusIndex)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EnterPasted500Assets_WithStatusIndex(benchmark::State& state) {
    addStatusIndex();
    BM_EnterPasted500Assets(state);
}
BENCHMARK(BM_EnterPasted500Assets_WithStatusIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PickerAllItems_WithStatusIndex(benchmark::State& state) {
    addStatusIndex();
    BM_PickerAllItems(state);
}
BENCHMARK(BM_PickerAllItems_WithStatusIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bigdata::runScreenBenchmarks(
        argc, argv, [] { shipping(); }, [] { shipping().screen.reset(); });
}
