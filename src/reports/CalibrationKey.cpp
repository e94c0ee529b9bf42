/*
 * Asks for an asset with frm_AssetPrompt, which leaves its answer in the shared application
 * state's gAssetNumber. It then reads that asset's calibrations into frm_SelectDates, which leaves
 * the index of the chosen line in gDialogReturn. The key returned is the third column of the
 * chosen row. Any failure is reported by reportErrors under General.Get_cTag and gives an empty
 * result.
 */
#include "CalibrationKey.h"

#include "TemplateSql.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "frm_AssetPrompt.h"
#include "frm_SelectDates.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace General {

QString Get_cTag(QWidget* owner) {
    return reportErrors(QStringLiteral("General.Get_cTag"), QString(), [&] {
        AppState& s = appState();
        {
            frm_AssetPrompt prompt(owner);
            prompt.setWindowTitle(QStringLiteral("Select item..."));
            ui::execModal(prompt);
        }
        // Read only after the prompt has closed; a blank entry ends here with an empty key and no
        // query.
        const QString asset = s.gAssetNumber.trimmed();
        if (asset.isEmpty())
            return QString();
        db::Recordset rows = s.gConn->openRecordset(TemplateSql::Get_cTag(asset, s.gSegregate));
        if (rows.recordCount() == 0) {
            ui::msgBox(QStringLiteral("Asset ") + asset +
                       QStringLiteral(" has never been calibrated."));
            return QString();
        }
        const QString pattern =
            s.gDateFormat.isEmpty() ? QStringLiteral("m/d/yyyy") : s.gDateFormat;
        QStringList lines, tags;
        for (int r = 0; r < rows.recordCount(); ++r) {
            // Each line shows the first column as a date in the user's locale, then two tabs, then
            // the second column; tags keeps the third column at the same index.
            lines << Locale::formatDate(rows.valueAt(r, 0).toDate(), pattern,
                                        Locale::userLocale()) +
                         QStringLiteral("\t\t") + rows.valueAt(r, 1).toString();
            tags << rows.valueAt(r, 2).toString();
        }
        // Cleared first so that a dialog closed without a choice leaves no index from an earlier
        // use. A value that is not a number or is out of range gives an empty key; for example "5"
        // with three rows.
        s.gDialogReturn.clear();
        frm_SelectDates dates(owner);
        dates.setLines(lines);
        ui::execModal(dates);
        bool ok = false;
        const int chosen = s.gDialogReturn.toInt(&ok);
        return ok && chosen >= 0 && chosen < tags.size() ? tags.at(chosen) : QString();
    });
}

} // namespace General
