/*
 * Saves a laid-out report run in the format its path's suffix names. CSV goes through
 * report::saveCsv, xlsx is a workbook built from the run's detail rows through XlsxWriter, and
 * anything else is a PDF through report::savePdf.
 */
#include "TemplateExport.h"

#include "ReportExport.h"
#include "XlsxWriter.h"
#include "platform/report/ReportLayout.h"

#include <QFileInfo>

namespace TemplateExport {

QString fileFilter() {
    return QStringLiteral("PDF document (*.pdf);;Detail rows, comma-separated (*.csv);;"
                          "Excel workbook, detail rows (*.xlsx)");
}

QString save(const report::ReportRun& run, const QString& path, ui::Progress* progress) {
    // Only the lower-cased suffix decides the format, so "Out.XLSX" is written as a workbook.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        report::saveCsv(run, path);
        return path;
    }
    if (suffix == QLatin1String("xlsx")) {
        XlsxWriter::Table table;
        for (int c = 0; c < run.rows.fieldCount(); ++c) {
            const db::Field& field = run.rows.field(c);
            table.columns.append({field.name, ReportExport::kindOf(field.type, false)});
        }
        table.rows = run.rowCount();
        // The lambda holds the run by reference, so the run must outlive the XlsxWriter::save call
        // below.
        table.value = [&run](int r, int c) { return run.value(r, c); };
        const QString sheet =
            run.tpl.title.isEmpty() ? QFileInfo(run.tpl.path).completeBaseName() : run.tpl.title;
        return XlsxWriter::save(path, table, sheet, ReportExport::workbookStyle(), progress)
                   ? path
                   : QString();
    }
    // Any other suffix gets ".pdf" appended: "report.txt" is written as "report.txt.pdf", and that
    // name is returned.
    const QString pdf = suffix == QLatin1String("pdf") ? path : path + QStringLiteral(".pdf");
    report::savePdf(run, pdf);
    return pdf;
}

} // namespace TemplateExport
