// The ad network that never fills: every load fails with "no fill" and nothing ever shows. Used when
// ads are switched off (ads_backend=none). Main thread only; callbacks on a later frame.
#pragma once

#include <array>

#include "platform/sdk/ad_network.h"

namespace mb::sdk {

class NullAdNetwork final : public AdNetwork {
 public:
  explicit NullAdNetwork(Post post) : post_(std::move(post)) {}

  void initialize(std::function<void()> done) override;
  void setEvents(AdFormat format, AdEvents events) override;
  void setExtraParameter(const std::string&, const std::string&) override {}
  void setRequestConfiguration(RequestConfiguration) override {}
  void load(AdFormat format, const std::string& adUnitId, const Extras& extras) override;
  bool isReady(AdFormat) const override { return false; }
  void show(AdFormat format) override;
  void hide(AdFormat) override {}
  void destroy(AdFormat) override {}
  void render(const NativeStyle&) override {}
  std::string responseInfo(AdFormat) const override { return {}; }
  void setAppStateListener(std::function<void(AppState)>) override {}

 private:
  AdEvents& events(AdFormat format) { return events_[static_cast<size_t>(format)]; }

  Post post_;
  std::array<AdEvents, std::size(kAllAdFormats)> events_;
};

}  // namespace mb::sdk
