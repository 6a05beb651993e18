/*
 * Compares two views of the system: the interfaces that carry a default route, parsed from the
 * text of the kernel's two route tables, and the interfaces that getifaddrs lists as up and
 * running. One name found in both is enough to count as reachable. An override kept in an atomic
 * integer is looked at first and, while set, skips both probes; nothing else is kept between
 * calls, so each probe reads the system afresh.
 */
#include "platform/net/reachability.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <sys/socket.h>

namespace mb::net {

namespace {

// -1 = no override, 0 = forced off, 1 = forced on.
std::atomic<int> g_override{-1};

// A reject route can be marked up and still refuse traffic, so RTF_UP alone is not enough.
bool usableRoute(unsigned long flags, const std::string& iface) {
  return (flags & RTF_UP) && !(flags & RTF_REJECT) && iface != "lo";
}

bool parseHex(const std::string& text, unsigned long& value) {
  // The tables print flags in hex without a prefix: "0003" gives 3, which has RTF_UP (1) set.
  std::istringstream in(text);
  in >> std::hex >> value;
  return !in.fail();
}

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
void addIpv4Defaults(std::string_view table, std::set<std::string>& out) {
  std::istringstream lines{std::string(table)};
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flagsText, refCount, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flagsText >> refCount >> use >> metric >> mask)) continue;
    unsigned long flags = 0;
    // Destination and mask must both be zero: 00000000 with mask 000000FF covers only part of the
    // addresses and is skipped.
    if (destination != "00000000" || mask != "00000000" || !parseHex(flagsText, flags)) continue;
    if (usableRoute(flags, iface)) out.insert(iface);
  }
}

// Columns: destination prefix-length source source-prefix next-hop metric refcount use flags iface; no header.
void addIpv6Defaults(std::string_view table, std::set<std::string>& out) {
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flagsText, iface;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
          flagsText >> iface))
      continue;
    unsigned long flags = 0;
    // This table writes an address as 32 hex digits without colons, so the default route is 32
    // zeros with prefix length "00".
    if (destination != std::string(32, '0') || prefix != "00" || !parseHex(flagsText, flags)) continue;
    if (usableRoute(flags, iface)) out.insert(iface);
  }
}

std::string readWholeFile(const char* path) {
  std::ifstream in(path);
  // A file that cannot be opened reads as empty text, which the parsers turn into no routes; a
  // system without the IPv6 table is then judged by IPv4 alone.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> upInterfaces() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return names;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface may be listed without an address, so the pointer is tested before the family is
    // read. One with several addresses is listed once for each, and the set folds them together.
    if (!it->ifa_addr || (it->ifa_addr->sa_family != AF_INET && it->ifa_addr->sa_family != AF_INET6)) continue;
    const unsigned flags = it->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) names.insert(it->ifa_name);
  }
  ::freeifaddrs(list);
  return names;
}

}  // namespace

std::vector<std::string> defaultRouteInterfaces(std::string_view ipv4Table, std::string_view ipv6Table) {
  // An interface with both an IPv4 and an IPv6 default route appears once, and the result is
  // sorted by name.
  std::set<std::string> found;
  addIpv4Defaults(ipv4Table, found);
  addIpv6Defaults(ipv6Table, found);
  return {found.begin(), found.end()};
}

bool networkReachable() {
  if (auto forced = reachabilityOverride()) return *forced;
  const std::set<std::string> up = upInterfaces();
  const auto routed = defaultRouteInterfaces(readWholeFile("/proc/net/route"), readWholeFile("/proc/net/ipv6_route"));
  return std::any_of(routed.begin(), routed.end(), [&](const std::string& name) { return up.count(name) > 0; });
}

void setReachabilityOverride(std::optional<bool> reachable) {
  g_override.store(reachable ? int(*reachable) : -1);
}

std::optional<bool> reachabilityOverride() {
  const int value = g_override.load();
  if (value < 0) return std::nullopt;
  return value == 1;
}

}  // namespace mb::net
