/*
 * Wraps the shared recordset list model so that date and date-time cells of the open list show in
 * the app's date format. Every other role and cell falls through to the base model.
 */
#include "OpenWorkOrderModel.h"

#include "core/AppState.h"
#include "platform/Locale.h"
#include "platform/db/Recordset.h"

#include <QDate>

namespace receiving {

OpenWorkOrderModel::OpenWorkOrderModel(QObject* parent) : vendors::RecordsetListModel(parent) {}

void OpenWorkOrderModel::show(const db::Recordset* rows) {
    mRows = rows;
    // The date format is read on each show and falls back to m/d/yyyy when it is empty, so a later
    // format change needs a new show.
    mDateFormat =
        appState().gDateFormat.isEmpty() ? QStringLiteral("m/d/yyyy") : appState().gDateFormat;
    setRecordset(rows);
}

QVariant OpenWorkOrderModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole && mRows && index.isValid() && mRows->isOpen() &&
        index.row() < mRows->recordCount()) {
        const QVariant v = mRows->valueAt(index.row(), index.column());
        // A date-time cell shows only its date, and the time is dropped.
        if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
            return Locale::formatDate(v.toDate(), mDateFormat, Locale::userLocale());
    }
    return vendors::RecordsetListModel::data(index, role);
}

} // namespace receiving
