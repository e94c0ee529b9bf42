#pragma once

#include <QString>
#include <QStringList>

// The web mapping service the vendor screens open for a vendor's address.
namespace vendors {

// The service's base address: the per-user setting "Web/MapService" of the
// program, "https://maps.google.com/" when unset (its paths are the ones the
// screens append). Always ends with "/".
QString mapServiceAddress();
void setMapServiceAddress(const QString& address);

// The search text of an address: "+" and the part for every part that is not
// blank after trimming, in order; the part itself is kept as typed, except
// that "%", "#" and "&" are escaped so that they stay in the search instead of
// ending it. Empty when every part is blank.
QString mapSearchText(const QStringList& parts);

// The search address of the service for a search text:
// mapServiceAddress() + "maps?oi=map&q=" + searchText.
QString mapSearchAddress(const QString& searchText);

} // namespace vendors
