#pragma once

#include <QString>
#include <QStringList>

// The program's own tables in the host database, as the system manager creates
// them: one create batch per table (create statement and table comment), the
// grant that opens it to every user, and the preset options row.
namespace OwnTables {

QString vendorsCreateBatch();
QString workOrdersCreateBatch();
QString optionsCreateBatch();

QString vendorsGrant();
QString workOrdersGrant();
QString optionsGrant();

// Indexes for the questions asked of a long history (the open work orders of
// an item, this year's shipments, the work orders of a status by ship date),
// run after the work orders' create batch.
// They only make reads faster: a table without them works the same.
QStringList workOrdersIndexes();
// The names of those indexes, as workOrdersIndexes creates them.
QStringList workOrdersIndexNames();
// The names of the indexes the work orders have ("iname").
QString workOrdersIndexesPresent();

// Everything the system manager runs on a new installation, in order: each
// table's create batch and grant, the preset options row and the indexes.
QStringList freshInstallation();

QString optionsDrop();
// How many rows the options table holds; refused when there is no table.
QString optionsRowCount();
QString optionsPresetInsert();

} // namespace OwnTables
