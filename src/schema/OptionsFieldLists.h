#pragma once

#include <QChar>
#include <QStringList>
#include <QVector>

// The host fields the options dialog offers for each option that names a host
// column, in the order the lists show them.
namespace OptionsFieldLists {

struct HostFields {
    QChar letter; // I inventory, C calibration, L location
    int form;     // the host form whose titles name them
    QVector<int> numbers;
};

const HostFields& inventoryFields();
const HostFields& locationFields();
const HostFields& calibrationFields();

// Calibration fields offered by some lists only, after the calibration list.
const HostFields& certFileNameExtras();
const HostFields& dateExtras();       // ship-date and receive-date lists
const HostFields& costCenterExtras(); // the calibration record's cost center

// One entry per number: the letter, the number, " - " and the host's title of
// the field on its form, e.g. "I4215 - Cost Center".
QStringList entries(const HostFields& fields);

} // namespace OptionsFieldLists
