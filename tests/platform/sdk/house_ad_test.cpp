/*
 * Tests the house ads from the index that lists them to the overlay on screen. The network fetches
 * the index and pictures from a local HTTP server, builds its overlays under HouseAds in the
 * scene, and reports through AdEvents callbacks, which the tests record in order. Results arrive
 * over time, so each test loads, waits, shows, and then steps frames or seconds before it checks.
 * Input goes through the same scene, which lets a test tap the close button, the creative or a
 * screen beneath the ad.
 */
#include "platform/sdk/house/house_ad_network.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/sdk_world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "support/http_server.h"
#include "support/testing.h"

namespace mb::sdk {
namespace {

using mb::testing::HttpServer;
using mb::testing::SdkWorld;

TEST(HouseAdIndex, SkipsEntriesThatCouldLeaveTheFolderOrTheStore) {
  // A file must be a plain name, without folders or a URL, and a package must not bring in further
  // query parameters. An entry that breaks a rule is skipped while the index itself still parses.
  struct Case {
    const char* entry;
    bool kept;
  } cases[] = {
      {R"({"format": "interstitial", "file": "a.png", "package": "com.x.y"})", true},
      {R"({"format": "rewarded", "file": "a.png", "revenue": 0.01})", true},
      {R"({"format": "interstitial", "file": "../secret.png"})", false},
      {R"({"format": "interstitial", "file": "sub/a.png"})", false},
      {R"({"format": "interstitial", "file": "http://evil/a.png"})", false},
      {R"({"format": "interstitial", "file": ""})", false},
      {R"({"format": "interstitial", "file": "a.png", "package": "x&y=1"})", false},
      {R"({"format": "teleport", "file": "a.png"})", false},
      {R"("just text")", false},
  };
  for (const auto& c : cases) {
    auto index = parseHouseAdIndex(std::string(R"({"ads": [)") + c.entry + "]}");
    ASSERT_TRUE(index) << c.entry;
    EXPECT_EQ(index->ads.size(), c.kept ? 1u : 0u) << c.entry;
  }
  // Without an ads list, or without valid JSON, the whole index is rejected rather than read as
  // empty.
  EXPECT_FALSE(parseHouseAdIndex("{}"));
  EXPECT_FALSE(parseHouseAdIndex("not json"));
  // A negative revenue is dropped, but the ad that carries it stays.
  auto index = parseHouseAdIndex(R"({"ads": [{"format": "banner", "file": "b.png", "revenue": -2}]})");
  ASSERT_TRUE(index);
  EXPECT_FALSE(index->ads[0].revenue.has_value());
}

ui::PictureRef fakeDecode(const std::string& bytes) {
  // rfind with position 0 can match just at the start, so this tests for the PNG signature without
  // searching the rest of the bytes.
  if (bytes.rfind("\x89PNG", 0) != 0) return nullptr;
  return std::make_shared<ui::Picture>(320, 480);
}

// Payments are kept apart from calls, so the expected call sequences need not say where paid falls
// among them.
struct Recorded {
  std::vector<std::string> calls;
  std::vector<AdImpression> paid;
};

// The callbacks hold a reference to r, so r has to be alive whenever one of them is raised.
AdEvents recordInto(Recorded& r) {
  AdEvents e;
  e.loaded = [&r] { r.calls.push_back("loaded"); };
  e.loadFailed = [&r](const std::string&) { r.calls.push_back("loadFailed"); };
  e.displayed = [&r] { r.calls.push_back("displayed"); };
  e.displayFailed = [&r](const std::string&) { r.calls.push_back("displayFailed"); };
  e.clicked = [&r] { r.calls.push_back("clicked"); };
  e.hidden = [&r] { r.calls.push_back("hidden"); };
  e.rewarded = [&r] { r.calls.push_back("rewarded"); };
  e.paid = [&r](const AdImpression& i) { r.paid.push_back(i); };
  return e;
}

// The order of the members matters: network is built last, from the server's address and the
// world's services, and is destroyed first, while the objects its callbacks write to still exist.
class HouseAdNetworkTest : public ::testing::Test {
 protected:
  // Serves the source tree's own houseads folder, so the revenues and the package expected below
  // come from the index stored there.
  HttpServer server{[](httplib::Server& s) {
    s.set_mount_point("/houseads", (mb::testing::sourceDir() / "content" / "houseads").string());
  }};
  SdkWorld world;
  ui::Input input{world.engine()};
  std::vector<std::string> opened;
  Recorded recorded;
  HouseAdNetwork network{HouseAdServices{world.engine(), world.http(), fakeDecode,
                                         [this](const std::string& url) { opened.push_back(url); }},
                         HouseAdConfig{server.url("/houseads/"), 5, "https://store/?id="}};

  bool has(const std::string& call) const {
    return std::find(recorded.calls.begin(), recorded.calls.end(), call) != recorded.calls.end();
  }
  // Events are set before the load so that its result cannot be missed. Either outcome ends the
  // wait, and the caller checks which one came. Use it once a test: recorded calls are not
  // cleared, so an earlier "loaded" would end a second wait at once.
  void loadAndWait(AdFormat format) {
    network.setEvents(format, recordInto(recorded));
    network.load(format, "unit-" + std::string(formatKey(format)), {});
    ASSERT_TRUE(world.runUntil([&] { return has("loaded") || has("loadFailed"); }));
  }
  engine::SceneObject* overlay(const std::string& name) { return world.engine().find("HouseAds/" + name); }
};

TEST_F(HouseAdNetworkTest, InterstitialLoadsShowsAndClosesWithEscapeOnLaterFrames) {
  loadAndWait(AdFormat::Interstitial);
  ASSERT_EQ(recorded.calls, std::vector<std::string>{"loaded"});
  ASSERT_TRUE(network.isReady(AdFormat::Interstitial));
  network.show(AdFormat::Interstitial);
  EXPECT_EQ(recorded.calls.size(), 1u) << "nothing is raised inside show()";
  world.frames(2);
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"loaded", "displayed"}));
  ASSERT_NE(overlay("HouseAdInterstitial"), nullptr);
  EXPECT_NE(world.engine().find("HouseAds/HouseAdInterstitial/AdCloseBtn"), nullptr);
  EXPECT_FALSE(network.isReady(AdFormat::Interstitial)) << "a shown ad is used up";
  ASSERT_EQ(recorded.paid.size(), 1u);
  // Micros are millionths of the currency unit: 0.004 times 1,000,000 is 4000.
  EXPECT_EQ(recorded.paid[0].valueMicros, 4000);
  EXPECT_DOUBLE_EQ(recorded.paid[0].revenue, 0.004);
  EXPECT_EQ(recorded.paid[0].adUnitId, "unit-interstitial");

  // True means the key was taken by the open ad. Closing, like showing, is reported on a later
  // frame.
  EXPECT_TRUE(input.key("Escape"));
  world.frames(2);
  EXPECT_EQ(recorded.calls.back(), "hidden");
  EXPECT_EQ(overlay("HouseAdInterstitial"), nullptr);
}

TEST_F(HouseAdNetworkTest, TheOpenAdStopsInputBeneathIt) {
  auto& screen = world.engine().create("Screen");
  screen.add<ui::Canvas>();
  auto& below = world.engine().create("Below", &screen);
  below.rect().size = {400, 400};
  below.add<ui::Image>();
  int clicks = 0;
  below.add<ui::Button>().addClickListener([&] { ++clicks; });
  world.frames(1);
  // A first tap proves the button can be reached, so the failed tap later must be due to the ad
  // above it.
  EXPECT_TRUE(input.tap(below));
  loadAndWait(AdFormat::Interstitial);
  network.show(AdFormat::Interstitial);
  world.frames(2);
  EXPECT_FALSE(input.tap(below));
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(input.tap(*world.engine().find("HouseAds/HouseAdInterstitial/AdCloseBtn")));
  world.frames(2);
  EXPECT_TRUE(input.tap(below));
  EXPECT_EQ(clicks, 2);
}

TEST_F(HouseAdNetworkTest, RewardedClosedEarlyForfeitsTheReward) {
  loadAndWait(AdFormat::Rewarded);
  network.show(AdFormat::Rewarded);
  // 4.5 seconds is short of the 5 needed, so the countdown is still there when the ad is closed.
  world.seconds(4.5);
  ASSERT_NE(world.engine().find("HouseAds/HouseAdRewarded/HouseAdCountdown"), nullptr);
  input.tap(*world.engine().find("HouseAds/HouseAdRewarded/AdCloseBtn"));
  // Runs to 6.5 seconds in all, past the moment the reward would have come, to show that a closed
  // ad does not pay it late.
  world.seconds(2);
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"loaded", "displayed", "hidden"}));
}

TEST_F(HouseAdNetworkTest, RewardedWatchedToTheEndRewardsThenCloses) {
  loadAndWait(AdFormat::Rewarded);
  network.show(AdFormat::Rewarded);
  world.seconds(4.9);
  EXPECT_FALSE(has("rewarded"));
  // Goes from 4.9 to 5.1 seconds, across the 5-second mark. The reward comes while the ad is still
  // open; it is Escape that closes it.
  world.seconds(0.2);
  EXPECT_TRUE(has("rewarded"));
  input.key("Escape");
  world.frames(2);
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"loaded", "displayed", "rewarded", "hidden"}));
  ASSERT_EQ(recorded.paid.size(), 1u);
  EXPECT_EQ(recorded.paid[0].valueMicros, 12000);
}

TEST_F(HouseAdNetworkTest, AClickOpensTheAdvertisedAppsStorePage) {
  loadAndWait(AdFormat::Interstitial);
  network.show(AdFormat::Interstitial);
  world.frames(2);
  input.tap(*world.engine().find("HouseAds/HouseAdInterstitial/HouseAdCreative"));
  world.frames(2);
  // The address is the configured prefix followed by the package named in the index.
  EXPECT_EQ(opened, std::vector<std::string>{"https://store/?id=com.memeboard.drumpad"});
  EXPECT_TRUE(has("clicked"));
}

TEST_F(HouseAdNetworkTest, BannerAskedBeforeItsLoadAppearsOnceLoadedAndHides) {
  network.setEvents(AdFormat::Banner, recordInto(recorded));
  // Showing before anything is loaded is remembered for a banner, so the load alone makes it
  // appear.
  network.show(AdFormat::Banner);
  network.load(AdFormat::Banner, "unit-banner", {});
  ASSERT_TRUE(world.runUntil([&] { return overlay("HouseAdBanner") != nullptr; }));
  EXPECT_TRUE(overlay("HouseAdBanner")->activeInHierarchy());
  network.hide(AdFormat::Banner);
  // Hiding deactivates the overlay at once but keeps the object, and showing again reactivates it
  // without another load.
  EXPECT_FALSE(overlay("HouseAdBanner")->activeSelf());
  network.show(AdFormat::Banner);
  EXPECT_TRUE(overlay("HouseAdBanner")->activeSelf());
  world.frames(2);
  EXPECT_EQ(recorded.paid.size(), 1u) << "a banner's load is paid once";
}

TEST_F(HouseAdNetworkTest, AFormatTheIndexLacksHasNoFill) {
  loadAndWait(AdFormat::Collapsible);
  EXPECT_EQ(recorded.calls, std::vector<std::string>{"loadFailed"});
  // Showing after a failed load must leave the scene without an overlay.
  network.show(AdFormat::Collapsible);
  world.frames(2);
  EXPECT_EQ(overlay("HouseAdCollapsible"), nullptr);
}

TEST(HouseAdNetworkOffline, LoadsFailAndShowsFailToDisplay) {
  SdkWorld world;
  HouseAdNetwork network{HouseAdServices{world.engine(), world.http(), fakeDecode, {}},
                         HouseAdConfig{"http://127.0.0.1:9/houseads/", 5, ""}};
  Recorded recorded;
  network.setEvents(AdFormat::Interstitial, recordInto(recorded));
  network.load(AdFormat::Interstitial, "u", {});
  // The failure arrives asynchronously, so the test waits for the first call of whatever kind and
  // then checks that it was loadFailed.
  ASSERT_TRUE(world.runUntil([&] { return !recorded.calls.empty(); }));
  EXPECT_EQ(recorded.calls, std::vector<std::string>{"loadFailed"});
  // With nothing loaded, a full-screen format answers show() with displayFailed, which lets the
  // caller carry on.
  network.show(AdFormat::Interstitial);
  world.frames(2);
  EXPECT_EQ(recorded.calls.back(), "displayFailed");
}

}  // namespace
}  // namespace mb::sdk
