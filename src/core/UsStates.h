#pragma once

#include <QStringList>

namespace General {

// The two-letter postal codes offered wherever a US English user picks a state
// (a vendor's, the laboratory's own): the fifty states, the District of
// Columbia, Guam, Puerto Rico and the US Virgin Islands, in alphabetical order.
const QStringList& usStateCodes();

} // namespace General
