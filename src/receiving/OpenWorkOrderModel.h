#pragma once

#include "vendors/RecordsetListModel.h"

#include <QString>

namespace receiving {

// The check-in list: the visible rows of the row set in its order, one column
// per field headed by its alias, dates in the user's date format.
class OpenWorkOrderModel : public vendors::RecordsetListModel {
    Q_OBJECT

public:
    explicit OpenWorkOrderModel(QObject* parent = nullptr);

    // The row set to show (may be null); it must outlive its use here.
    void show(const db::Recordset* rows);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const db::Recordset* mRows = nullptr;
    QString mDateFormat;
};

} // namespace receiving
