#pragma once

#include "hoststub/Host.h"

// A demo installation as its first start leaves it, so that a newcomer can
// ship at once: the program's own tables made by the program's own create
// batches (as the system manager), the sample vendor list loaded as the
// program loads it, and a few active, approved vendors beside it (some
// accredited and OEM, so that the shipping screen's default vendor filter
// shows them), and about two years of shipments and returns to them up to
// today (see DemoHistory.h). Throws hoststub::HostError.
namespace readytoship {

void prepare(const hoststub::Installation& inst);
// The same, with the history up to the host's "today".
void prepare(const hoststub::Installation& inst, const QDate& today);

// How many vendors prepare() writes in all.
int vendorCount();

} // namespace readytoship
