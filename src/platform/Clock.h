#pragma once

#include <QDate>
#include <QDateTime>

// The program's one source of "today" and "now". Date rules, the database's
// today(*) and the stand-in host's due-date procedure all read it, so tests can
// pin it to a fixed moment and stay independent of the day they run.
namespace Clock {

QDateTime now();
QDate today();

// Pins the clock to a fixed local date and time; an invalid value releases it.
void setFixed(const QDateTime& moment);
void release();

} // namespace Clock
