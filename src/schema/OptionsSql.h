#pragma once

#include <QList>
#include <QString>

struct OptionsRecord;

namespace OptionsSql {

// One option's update statement and the column it sets.
struct OptionUpdate {
    QString column;
    QString statement;
};

// The statements of OptionsUpdateBatch one by one, in the same order.
QList<OptionUpdate> OptionsUpdates(const OptionsRecord& options);

// The options dialog's save: one update statement per option, in the order
// the dialog has always written them, each ending in a carriage return and
// line feed. Texts are quoted (apostrophes doubled); the service request mask
// goes in as a bare number and closes the batch.
QString OptionsUpdateBatch(const OptionsRecord& options);

} // namespace OptionsSql
