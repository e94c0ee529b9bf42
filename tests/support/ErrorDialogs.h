#pragma once

#include "platform/ui/ScriptedUi.h"

#include <QStringList>

namespace testutil {

// The locations of the error dialogs a script has seen, in order.
inline QStringList errorLocations(const ui::ScriptedUi& script) {
    const QString head = QStringLiteral("An error has occured in module:\n");
    QStringList out;
    for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
        for (const QString& label : d.labels)
            if (label.startsWith(head))
                out << label.mid(head.size());
    return out;
}

} // namespace testutil
