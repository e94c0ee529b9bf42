#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace db {
class Connection;
struct ConnectionInfo;
} // namespace db

// The main window's status figures: items out with vendors, how many of them
// are overdue, and how many went out this year at what cost, for the user's
// segregate. Reading them and wording them are kept apart from the labels so
// that both can be checked on their own.
namespace Metrics {

struct Figures {
    int itemsOut = 0;
    int overdue = 0;
    int shippedThisYear = 0;
    // Final cost where known, else the quoted cost; none when no shipment of
    // the year has either.
    std::optional<double> cost;
};

// Runs the metrics batch for the segregate on conn, with today from the clock.
Figures Read(db::Connection& conn, const QString& segregate);

// As Read, on a connection of its own beside another's login (its info(); the
// one kept between reads when free, db::takeConnectionBeside): safe to run on
// another thread while that one is in use or even closed.
Figures ReadBeside(const db::ConnectionInfo& login, const QString& segregate);

// Label 0 while the figures are being counted.
QString CountingText();
// Label 0: "\nNo items out.", "1 item is out." or "N items are out.".
QString ItemsOutText(int itemsOut);
// Label 1: " 1 is overdue.", " N are overdue."; empty for none.
QString OverdueText(int overdue);
// Label 2: empty for none; otherwise the count (thousands grouped) and the
// cost in the locale's currency, or a plain note that no cost was recorded.
QString ShippedText(int shipped, std::optional<double> cost, const QLocale& locale);

} // namespace Metrics
