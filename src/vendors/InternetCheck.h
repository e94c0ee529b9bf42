#pragma once

#include <functional>

namespace vendors {

// Whether the system reports that an internet connection can be attempted:
// the network layer's reachability where the system offers one, else any
// network interface other than the loopback that is up and running.
bool InternetConnectionExists();

// Replaces the system's answer (tests run without a network); an empty
// function restores it.
void setInternetProbe(std::function<bool()> probe);

} // namespace vendors
