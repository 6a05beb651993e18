// The on-screen house ads: one top canvas (kept across scene loads) above every screen, and on it a
// full-screen ad (a dimmed backdrop that stops input beneath, the picture, a close button "AdCloseBtn"
// that Escape also presses, and for rewarded ads a countdown "HouseAdCountdown") or a banner at the
// bottom of the screen that stops input only over itself.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/picture.h"

namespace mb::sdk {

struct OverlayActions {
  std::function<void()> clicked;
  std::function<void()> closed;         // full-screen ads only
  std::function<void()> rewardEarned;   // rewarded ads only, once the countdown has run out
};

// Counts a rewarded ad's seconds on real time and shows what is left.
class RewardCountdown : public engine::Component {
 public:
  RewardCountdown(double seconds, std::function<void()> earned) : left_(seconds), earned_(std::move(earned)) {}
  double secondsLeft() const { return left_; }

 protected:
  void start() override { show(); }
  void update() override;

 private:
  void show();
  double left_;
  std::function<void()> earned_;
  bool done_ = false;
};

// The top canvas of one network's overlays, created on first use.
engine::SceneObject& overlayRoot(engine::Engine& engine, const std::string& name, int sortOrder);

// A full-screen ad named `name` under the root; `countdownSeconds` > 0 adds the reward countdown.
engine::SceneObject& buildFullScreenAd(engine::SceneObject& root, const std::string& name, ui::PictureRef picture,
                                       double countdownSeconds, OverlayActions actions);

// A native ad named `name` at the bottom: the picture, the title and tagline, and a call-to-action
// button "HouseAdCallToAction", drawn in the template and colours of `style` (small: a strip, medium: a card).
engine::SceneObject& buildNativeAd(engine::SceneObject& root, const std::string& name, ui::PictureRef picture,
                                   const std::string& title, const std::string& tagline, const NativeStyle& style,
                                   OverlayActions actions);

// A banner named `name` at the bottom centre, `size` canvas units.
engine::SceneObject& buildBannerAd(engine::SceneObject& root, const std::string& name, ui::PictureRef picture,
                                   Vec2 size, OverlayActions actions);

}  // namespace mb::sdk
