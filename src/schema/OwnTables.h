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
// and the unique index that allows one open work order per item; run after
// the work orders' create batch. The first ones only make reads faster; the
// last one cannot be made while an item has two open work orders.
QStringList workOrdersIndexes();
// The names of those indexes, as workOrdersIndexes creates them.
QStringList workOrdersIndexNames();
// The name of the index that allows one open work order per item.
QString workOrdersOneOpenIndexName();
// The items with more than one open work order: their key (mTag) and asset
// number (null for an item the host's asset list does not know), by asset
// number. Such items keep the one-open-per-item index from being made.
QString workOrdersOpenTwice();
// The names of the indexes the work orders have ("iname").
QString workOrdersIndexesPresent();

// The tables that keep what a work order was like before it changed: the
// return date first promised at shipping, and every change the program made
// (inserted only: everybody may read and add, nobody may change a row). Their
// create batches, grants and index, in order; and the tables' names.
QString promisedReturnsCreateBatch();
QString historyCreateBatch();
QString promisedReturnsGrant();
QString historyGrant();
QString historyIndex();
QStringList historyTables();
QStringList historyTableNames();

// Everything the system manager runs on a new installation, in order: each
// table's create batch and grant, the preset options row, the indexes and the
// history tables.
QStringList freshInstallation();

QString optionsDrop();
// How many rows the options table holds; refused when there is no table.
QString optionsRowCount();
QString optionsPresetInsert();

} // namespace OwnTables
