#pragma once

#include <QDate>
#include <functional>

class QWidget;

namespace ui {

// Drops a month calendar below anchor, on current when it is a valid date; a
// click on a day closes it and hands the day to picked. Clicking elsewhere
// closes it without a choice.
void popUpCalendar(QWidget* anchor, const QDate& current, std::function<void(const QDate&)> picked);

} // namespace ui
