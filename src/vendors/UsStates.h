#pragma once

#include <QStringList>

namespace vendors {

// The two-letter postal codes the US English vendor screen offers for a
// vendor's state: the fifty states, the District of Columbia, Guam, Puerto
// Rico and the US Virgin Islands, in alphabetical order.
const QStringList& usStateCodes();

} // namespace vendors
