/*
 * Feeds routing tables, in the text form of Linux's /proc/net/route and /proc/net/ipv6_route, to
 * defaultRouteInterfaces and checks which interface names come back. The tables are fixed strings,
 * so these results do not depend on the machine's own routes. A last test covers the override that
 * networkReachable follows.
 */
#include "platform/net/reachability.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mb::net {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A default route over eth0 and the subnet route beside it.
constexpr const char* kIpv4Default =
    "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";

// The kernel's "unreachable" IPv6 default on lo (RTF_REJECT) and a link-local route.
constexpr const char* kIpv6NoDefault =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

// Destination and prefix length are zero, which makes it a default route; the flags 00000003 are
// RTF_UP and RTF_GATEWAY.
constexpr const char* kIpv6DefaultOnWlan =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fe800000000000000000000000000001 00000400 00000002 00000000 00000003    wlan0\n";

// eth0 has two rows, but only the first has destination 00000000, so the name is expected exactly
// once.
TEST(DefaultRouteInterfaces, FindsIpv4Default) {
  EXPECT_THAT(defaultRouteInterfaces(std::string(kIpv4Header) + kIpv4Default, kIpv6NoDefault), ElementsAre("eth0"));
}

// The lo row also has a zero destination and prefix, so matching on those alone would wrongly add
// lo.
TEST(DefaultRouteInterfaces, FindsIpv6DefaultAndSkipsRejectRoutes) {
  EXPECT_THAT(defaultRouteInterfaces(kIpv4Header, std::string(kIpv6NoDefault) + kIpv6DefaultOnWlan),
              ElementsAre("wlan0"));
}

TEST(DefaultRouteInterfaces, IgnoresRoutesThatAreDownOrOnLoopbackOrMalformed) {
  // One row per reason: eth1 has flags 0002 without the 0001 bit, lo is up but loopback, and eth2
  // stops after two columns.
  const std::string ipv4 = std::string(kIpv4Header) +
                           "eth1\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"  // RTF_UP missing
                           "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
                           "eth2\t00000000\n";
  EXPECT_THAT(defaultRouteInterfaces(ipv4, kIpv6NoDefault), IsEmpty());
  EXPECT_THAT(defaultRouteInterfaces("", ""), IsEmpty());
}

TEST(Reachability, OverrideWinsUntilCleared) {
  setReachabilityOverride(false);
  EXPECT_FALSE(networkReachable());
  setReachabilityOverride(true);
  EXPECT_TRUE(networkReachable());
  EXPECT_EQ(reachabilityOverride(), true);
  // Clearing also keeps the forced answer from reaching later tests in this process.
  setReachabilityOverride(std::nullopt);
  EXPECT_EQ(reachabilityOverride(), std::nullopt);
}

}  // namespace
}  // namespace mb::net
