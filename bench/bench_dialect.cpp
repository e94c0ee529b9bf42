// Translation of every statement text the program sends, built by the same
// builders the screens use; figures per statement (goal: median under 50 us).
//
// Run: build/bench/bench_dialect

#include "app/MetricsSql.h"
#include "maintenance/FixWorkordersSql.h"
#include "platform/db/dialect/Translator.h"
#include "receiving/ReceivingSql.h"
#include "reports/ReportCatalogue.h"
#include "reports/TemplateSql.h"
#include "shipping/ShippingSql.h"

#include <benchmark/benchmark.h>

namespace {

// Pairs the label shown for a benchmark run with the statement text that is translated.
struct Named {
    QString name;
    QString sql;
};

// Builds each statement with a fixed date (2024-03-15) and segregate LAB1, so the same texts come
// out in the same order on every call. That order is what the benchmark's range index refers to.
QVector<Named> statements() {
    QVector<Named> out;
    const QDate today(2024, 3, 15);
    const QString seg = QStringLiteral("LAB1");
    out.append({QStringLiteral("metrics batch"), MetricsSql::ShowMetrics(seg, today)});
    const ReportCatalogue::ReportTitles titles{
        QStringLiteral("Asset"), QStringLiteral("Maker"), QStringLiteral("Model"),
        QStringLiteral("Description"), QStringLiteral("Serial")};
    // The third label is left empty.
    const QStringList labels{
        QStringLiteral("Just Calibrate"), QStringLiteral("Repair"), {}, QStringLiteral("As-Found")};
    for (const auto& r : ReportCatalogue::gridReports(seg, titles, labels, today, QLatin1Char('/')))
        out.append({QStringLiteral("report %1.%2").arg(r.groupKey).arg(r.number), r.sql});
    // 4 picker entries, each with and without the customer menu, give 8 picker statements.
    for (int e = 0; e < 4; ++e)
        for (bool customers : {false, true}) {
            ShippingSql::InventoryPick pick;
            pick.entry = ShippingSql::PickerEntry(e);
            pick.segregate = seg;
            pick.titles = {QStringLiteral("Asset"),   QStringLiteral("Maker"),
                           QStringLiteral("Model"),   QStringLiteral("Description"),
                           QStringLiteral("Serial"),  QStringLiteral("Cal Date"),
                           QStringLiteral("Customer")};
            pick.showCustomerMenu = customers;
            pick.exclusion.openMtags = {QStringLiteral("M1"), QStringLiteral("M2")};
            pick.currentMonth = 3;
            out.append({QStringLiteral("picker %1%2").arg(e).arg(customers ? " +cust" : ""),
                        ShippingSql::mnuSelect_ListSQL(pick)});
        }
    const ReceivingSql::ListTitles list{QStringLiteral("Customer"), QStringLiteral("Asset"),
                                        QStringLiteral("Maker"), QStringLiteral("Model"),
                                        QStringLiteral("Description")};
    out.append({QStringLiteral("check-in list"), ReceivingSql::Open_Disp_RS_CheckIn(seg, list)});
    out.append({QStringLiteral("notes list"), ReceivingSql::Open_Disp_RS_UpdateNotes(seg, list)});
    out.append(
        {QStringLiteral("Get_cTag batch"), TemplateSql::Get_cTag(QStringLiteral("L1-0001"), seg)});
    for (bool customers : {false, true})
        out.append({QStringLiteral("fix workorders%1").arg(customers ? " +cust" : ""),
                    FixWorkordersSql::Form_Load(seg, QStringLiteral("Asset"), customers)});
    return out;
}

void BM_Translate(benchmark::State& state) {
    // Static, so the list is built on the first run only, and later ranges index into the same
    // list.
    static const QVector<Named> all = statements();
    const Named& s = all[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(db::dialect::translate(s.sql));
    state.SetLabel(s.name.toStdString());
}

} // namespace

int main(int argc, char** argv) {
    // Builds the list once just to count it, so every statement gets its own range index from 0 to
    // count - 1. Both calls produce the same order because all inputs are fixed.
    const int count = int(statements().size());
    benchmark::RegisterBenchmark("BM_Translate", BM_Translate)
        ->DenseRange(0, count - 1)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
