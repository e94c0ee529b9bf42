/*
 * Now and today read a pinned moment while one is set, and the system clock otherwise.
 */
#include "Clock.h"

namespace {
QDateTime gFixed;
}

namespace Clock {

QDateTime now() {
    return gFixed.isValid() ? gFixed : QDateTime::currentDateTime();
}

QDate today() {
    return now().date();
}

void setFixed(const QDateTime& moment) {
    gFixed = moment;
}

void release() {
    gFixed = QDateTime();
}

} // namespace Clock
