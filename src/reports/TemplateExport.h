#pragma once

#include <QString>

namespace report {
struct ReportRun;
}
namespace ui {
class Progress;
}

// A previewed template report saved as the file the user named: the pages as
// a PDF document, or its detail rows comma-separated or as a workbook.
namespace TemplateExport {

// The save dialog's choices; the one chosen gives a name typed without an
// extension its kind.
QString fileFilter();

// Writes the report as the kind its name ends with (.pdf, .csv, .xlsx, in any
// case); a name ending otherwise gets ".pdf". The file is replaced only once
// it is complete. Returns the path written, or an empty text when the user
// stopped it through progress (then nothing was written). Throws
// report::TemplateError or AppError when the file cannot be written.
QString save(const report::ReportRun& run, const QString& path, ui::Progress* progress = nullptr);

} // namespace TemplateExport
