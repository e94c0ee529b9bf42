#pragma once

#include "VbConvert.h"

#include <QString>

// Users above level 3 may fix work orders and change the options; the menus
// and every screen that offers a way into them ask here.
inline bool isSetupLevel(const QString& level) {
    return vb::Val(level) > 3;
}
