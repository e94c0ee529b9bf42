#pragma once

#include <QList>
#include <QString>
#include <utility>

// Where the user manual speaks of each screen: one table from a screen's
// object name to a page and section of the manual ("shipping.html#picker").
namespace HelpTopics {

// The manual's first page.
QString contents();
// The section of the screen with this object name; empty when the manual has
// none of its own.
QString sectionFor(const QString& screen);
// Every screen with its section.
QList<std::pair<QString, QString>> all();

} // namespace HelpTopics
