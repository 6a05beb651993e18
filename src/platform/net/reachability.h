// Network reachability: is any network other than loopback up with a default route?
// Threading: every function may be called from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mb::net {

// True when a non-loopback interface is up and running and carries a default route (IPv4 or IPv6),
// or whatever the override says while one is set.
bool networkReachable();

// Forces networkReachable() to a value (automation "network on|off"); std::nullopt probes the system again.
// While the override is false, HttpClient fails new requests at once instead of touching the network.
void setReachabilityOverride(std::optional<bool> reachable);
std::optional<bool> reachabilityOverride();

// The interfaces holding a usable default route in the kernel's tables, as read from /proc/net/route and
// /proc/net/ipv6_route. Routes that are down, rejecting, or on "lo" are left out. Malformed lines are skipped.
std::vector<std::string> defaultRouteInterfaces(std::string_view ipv4Table, std::string_view ipv6Table);

}  // namespace mb::net
