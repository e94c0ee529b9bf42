/*
 * Reports whether an internet connection exists. A probe installed through setInternetProbe takes
 * precedence. Otherwise the platform's reachability backend decides when it gives an answer, and a
 * non-loopback interface that is up and running decides when it does not.
 */
#include "InternetCheck.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace vendors {
namespace {

std::function<bool()>& probeOverride() {
    // Empty until a probe is set; setting an empty function restores the real check.
    static std::function<bool()> probe;
    return probe;
}

bool anyInterfaceRunning() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) &&
            flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

} // namespace

bool InternetConnectionExists() {
    if (probeOverride())
        return probeOverride()();
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (const QNetworkInformation* info = QNetworkInformation::instance()) {
            switch (info->reachability()) {
            case QNetworkInformation::Reachability::Disconnected:
                return false;
            // Unknown falls through to the interface check, and so does a backend that fails to
            // load.
            case QNetworkInformation::Reachability::Unknown:
                break;
            // Every other reachability counts as connected, including local-network-only
            // reachability.
            default:
                return true;
            }
        }
    }
    return anyInterfaceRunning();
}

void setInternetProbe(std::function<bool()> probe) {
    probeOverride() = std::move(probe);
}

} // namespace vendors
