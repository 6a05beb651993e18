// The house-ad network: the desktop stand-in for an ad network. It serves our own ads from a folder on
// the content server (`baseUrl`: index.json and the pictures it names, see house_ad_index.h). Every
// load fetches the index (until one has been read) and the ad's picture for real, so offline a load
// fails and the caller's retry timers run. Ads show on this network's top canvas (house_ad_overlay.h):
//
//   interstitial, app-open   "HouseAdInterstitial", "HouseAdAppOpen": full screen, closed by AdCloseBtn or Escape
//   rewarded                 "HouseAdRewarded": full screen, a countdown of rewardedSeconds (real time) before
//                            the reward; closing earlier forfeits it
//   banner, rectangle        "HouseAdBanner", "HouseAdRectangle": bottom centre, shown and hidden on request
//
// A click on an ad opens its app's store page (storePagePrefix + package) through the URL opener. An
// entry with a revenue figure raises a paid impression each time its ad is displayed (a banner: once
// per load).
//
// Threading: main thread only; callbacks on a later frame (the engine's main-thread queue, or HTTP
// completions, which run there).
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/house/house_ad_index.h"
#include "platform/ui/picture.h"

namespace mb::sdk {

struct HouseAdConfig {
  std::string baseUrl;  // the folder's address, ending in "/"
  double rewardedSeconds = 5;
  std::string storePagePrefix;
  std::string networkName = "HouseAds";
  std::string overlayName = "HouseAds";  // the top canvas's root object
  int sortOrder = 1000;
};

struct HouseAdServices {
  engine::Engine& engine;
  net::HttpClient& http;
  std::function<ui::PictureRef(const std::string& bytes)> decodePicture;
  std::function<void(const std::string& url)> openUrl;
};

class HouseAdNetwork final : public AdNetwork {
 public:
  HouseAdNetwork(HouseAdServices services, HouseAdConfig config);
  ~HouseAdNetwork() override;

  // What the network was told, for the automation and tests.
  const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
  const Extras& extraParameters() const { return extraParameters_; }
  // The window went to the background or came back; raised to the app-state listener on a later frame.
  void raiseAppState(AppState state);

  void initialize(std::function<void()> done) override;
  void setEvents(AdFormat format, AdEvents events) override;
  void setExtraParameter(const std::string& key, const std::string& value) override { extraParameters_[key] = value; }
  void setRequestConfiguration(RequestConfiguration config) override { requestConfiguration_ = std::move(config); }
  void load(AdFormat format, const std::string& adUnitId, const Extras& extras) override;
  bool isReady(AdFormat format) const override;
  void show(AdFormat format) override;
  void hide(AdFormat format) override;
  void destroy(AdFormat format) override;
  void render(const NativeStyle& style) override { style_ = style; }
  std::string responseInfo(AdFormat format) const override;
  void setAppStateListener(std::function<void(AppState)> listener) override { appState_ = std::move(listener); }

 private:
  struct Slot {
    AdEvents events;
    std::string adUnitId;
    uint64_t generation = 0;
    std::optional<HouseAd> ad;  // set once loaded
    ui::PictureRef picture;
    bool wantVisible = false;  // banners: show() asked, hide() not yet
    bool paid = false;         // banners: this load's impression was paid
    std::string clickPackage;  // of the ad on screen
    engine::ObjectHandle overlay;
  };
  Slot& slot(AdFormat format) { return slots_[static_cast<size_t>(format)]; }
  const Slot& slot(AdFormat format) const { return slots_[static_cast<size_t>(format)]; }

  void withIndex(std::function<void(const HouseAdIndex*, const std::string& error)> next);
  void fetchPicture(AdFormat format, uint64_t generation, const HouseAdIndex& index);
  void loadFailed(AdFormat format, uint64_t generation, const std::string& error);
  void loaded(AdFormat format, uint64_t generation, HouseAd ad, ui::PictureRef picture);
  void showFullScreen(AdFormat format);
  void showBanner(AdFormat format);
  void removeOverlay(Slot& s);
  void closed(AdFormat format);
  void clicked(AdFormat format);
  void pay(AdFormat format, const HouseAd& ad);
  AdImpression impression(AdFormat format, const HouseAd& ad) const;
  engine::SceneObject& root();
  // Runs `work` on a later frame, unless the network is gone by then.
  void later(std::function<void()> work);

  HouseAdServices services_;
  HouseAdConfig config_;
  std::array<Slot, std::size(kAllAdFormats)> slots_;
  std::optional<HouseAdIndex> index_;
  std::vector<std::function<void(const HouseAdIndex*, const std::string&)>> indexWaiters_;
  RequestConfiguration requestConfiguration_;
  Extras extraParameters_;
  NativeStyle style_;
  std::function<void(AppState)> appState_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The overlay object name of a format ("HouseAdInterstitial", "HouseAdRewarded", ...).
std::string overlayNameOf(AdFormat format);

}  // namespace mb::sdk
