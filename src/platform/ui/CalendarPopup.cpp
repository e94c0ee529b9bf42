/*
 * Shows a Qt::Popup calendar just below anchor, with current preselected when valid. Clicking a
 * day closes the popup and then passes the day to picked. WA_DeleteOnClose frees the popup however
 * it closes.
 */
#include "CalendarPopup.h"

#include <QCalendarWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace ui {

void popUpCalendar(QWidget* anchor, const QDate& current,
                   std::function<void(const QDate&)> picked) {
    auto* popup = new QWidget(anchor, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setGridVisible(true);
    if (current.isValid())
        calendar->setSelectedDate(current);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar);
    // anchor is the connection's context, so the lambda is disconnected if anchor is destroyed.
    // The callback is moved into the lambda, so there is one copy per popup.
    QObject::connect(calendar, &QCalendarWidget::clicked, anchor,
                     [popup, picked = std::move(picked)](const QDate& day) {
                         popup->close();
                         picked(day);
                     });
    popup->adjustSize();
    popup->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    popup->show();
    calendar->setFocus();
}

} // namespace ui
