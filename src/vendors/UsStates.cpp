/*
 * Exposes the general list of state codes inside the vendors namespace.
 */
#include "UsStates.h"

#include "core/UsStates.h"

namespace vendors {

const QStringList& usStateCodes() {
    return General::usStateCodes();
}

} // namespace vendors
