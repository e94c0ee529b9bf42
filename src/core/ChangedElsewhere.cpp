/*
 * Builds the question a save shows when another workstation changed the row, and asks it in a
 * warning Yes/No box whose default button is Yes. Only a Yes answer gives true.
 */
#include "ChangedElsewhere.h"

#include "platform/ui/Ui.h"

namespace ChangedElsewhere {

QString message(const QString& what) {
    return what + QStringLiteral(" was changed on another workstation since you opened it. "
                                 "Nothing was saved.\n\n"
                                 "Reload it now? What you changed here will be lost.");
}

bool offerReload(const QString& what) {
    return ui::msgBox(message(what), ui::Buttons::YesNo, ui::Icon::Warning,
                      QStringLiteral("Changed on another workstation"),
                      ui::Answer::Yes) == ui::Answer::Yes;
}

} // namespace ChangedElsewhere
