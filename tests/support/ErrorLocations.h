#pragma once

#include "platform/ui/ScriptedUi.h"

#include <QStringList>

// The location texts of the error dialogs a script has seen, in order.
inline QStringList errorLocationsOf(const ui::ScriptedUi& script) {
    QStringList out;
    for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
        out << d.labels.value(1).section(QLatin1Char('\n'), 1);
    return out;
}
