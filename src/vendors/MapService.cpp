/*
 * Reads and writes the map service's base address in the program's per-user settings, and builds
 * search addresses from it. mapSearchText joins the non-blank parts of an address, escaped, into
 * one query string. mapSearchAddress puts that string after the base address and the service's
 * search path.
 */
#include "MapService.h"

#include <QSettings>

namespace vendors {
namespace {

const QString kSettingsKey = QStringLiteral("Web/MapService");
const QString kDefaultAddress = QStringLiteral("https://maps.google.com/");

QSettings programSettings() {
    return QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
}

// "%" is escaped first, so the "%" that the next two replacements insert is not escaped again. For
// example, "A&B%" becomes "A%26B%25"; escaping "&" first would give "A%2526B%25".
QString escapedPart(QString part) {
    part.replace(QLatin1Char('%'), QLatin1String("%25"));
    part.replace(QLatin1Char('#'), QLatin1String("%23"));
    part.replace(QLatin1Char('&'), QLatin1String("%26"));
    return part;
}

} // namespace

QString mapServiceAddress() {
    QString address = programSettings().value(kSettingsKey).toString().trimmed();
    if (address.isEmpty())
        address = kDefaultAddress;
    // The slash makes "maps?..." a path under the stored address instead of being glued onto its
    // last segment.
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

void setMapServiceAddress(const QString& address) {
    QSettings settings = programSettings();
    // A blank address removes the key, so the next read falls back to the default instead of an
    // empty value.
    if (address.trimmed().isEmpty())
        settings.remove(kSettingsKey);
    else
        settings.setValue(kSettingsKey, address.trimmed());
}

QString mapSearchText(const QStringList& parts) {
    QString search;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            search += QLatin1Char('+') + escapedPart(part);
    return search;
}

QString mapSearchAddress(const QString& searchText) {
    return mapServiceAddress() + QStringLiteral("maps?oi=map&q=") + searchText;
}

} // namespace vendors
