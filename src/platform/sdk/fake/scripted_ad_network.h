// A scripted ad network for tests: the test decides whether loads fill, whether a show displays, and
// when the user closes an ad, earns a reward or clicks; the network records what it was asked.
// Like every backend it raises its callbacks on a later frame through the given Post.
// Main thread only.
#pragma once

#include <array>
#include <optional>

#include "platform/sdk/ad_network.h"

namespace mb::sdk {

class ScriptedAdNetwork final : public AdNetwork {
 public:
  explicit ScriptedAdNetwork(Post post) : post_(std::move(post)) {}

  // Script.
  void setFill(AdFormat format, bool fills) { slot(format).fills = fills; }
  void failNextShow(AdFormat format) { slot(format).failNextShow = true; }
  // The ad of the format on screen: the user closes it, earns the reward, clicks it.
  void close(AdFormat format);
  void grantReward();
  void click(AdFormat format);
  // A paid impression of the format's ad.
  void pay(AdFormat format, AdImpression impression);
  void raiseAppState(AppState state);

  // Records.
  bool initialized() const { return initialized_; }
  int loads(AdFormat format) const { return slot(format).loads; }
  int shows(AdFormat format) const { return slot(format).shows; }
  // Banners and the native overlay: asked to show (before or after their load) and loaded.
  bool onScreen(AdFormat format) const;
  const Extras& lastLoadExtras(AdFormat format) const { return slot(format).extras; }
  const std::string& lastAdUnitId(AdFormat format) const { return slot(format).adUnitId; }
  const Extras& extraParameters() const { return extraParameters_; }
  const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
  const std::optional<NativeStyle>& lastStyle() const { return lastStyle_; }

  // AdNetwork.
  void initialize(std::function<void()> done) override;
  void setEvents(AdFormat format, AdEvents events) override { slot(format).events = std::move(events); }
  void setExtraParameter(const std::string& key, const std::string& value) override { extraParameters_[key] = value; }
  void setRequestConfiguration(RequestConfiguration config) override { requestConfiguration_ = std::move(config); }
  void load(AdFormat format, const std::string& adUnitId, const Extras& extras) override;
  bool isReady(AdFormat format) const override { return slot(format).ready; }
  void show(AdFormat format) override;
  void hide(AdFormat format) override { slot(format).onScreen = slot(format).visible = false; }
  void destroy(AdFormat format) override;
  void render(const NativeStyle& style) override { lastStyle_ = style; }
  std::string responseInfo(AdFormat format) const override;
  void setAppStateListener(std::function<void(AppState)> listener) override { appState_ = std::move(listener); }

 private:
  struct Slot {
    AdEvents events;
    bool fills = true;
    bool failNextShow = false;
    bool ready = false;
    bool onScreen = false;
    bool visible = false;  // banners
    int loads = 0;
    int shows = 0;
    uint64_t generation = 0;
    std::string adUnitId;
    Extras extras;
  };
  Slot& slot(AdFormat format) { return slots_[static_cast<size_t>(format)]; }
  const Slot& slot(AdFormat format) const { return slots_[static_cast<size_t>(format)]; }
  static bool fullScreen(AdFormat format);

  Post post_;
  std::array<Slot, std::size(kAllAdFormats)> slots_;
  Extras extraParameters_;
  RequestConfiguration requestConfiguration_;
  std::optional<NativeStyle> lastStyle_;
  std::function<void(AppState)> appState_;
  bool initialized_ = false;
};

}  // namespace mb::sdk
