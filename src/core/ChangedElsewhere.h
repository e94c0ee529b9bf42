#pragma once

#include <QString>

// What a screen tells the user when a save finds that another workstation
// changed (or deleted) the row since the screen read it. Nothing was saved;
// the user decides whether to read the row again (and lose what they typed)
// or keep the screen as it is.
namespace ChangedElsewhere {

// "<what> was changed on another workstation since you opened it." with the
// rest of the question; what names the row ("The vendor Acme Labs").
QString message(const QString& what);

// Asks the question (Yes reloads, No keeps the screen); true for Yes.
bool offerReload(const QString& what);

} // namespace ChangedElsewhere
