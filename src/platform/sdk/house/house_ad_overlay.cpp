/*
 * Builds the scene objects of the house ads under one shared canvas root, which is created on
 * first use and found by name afterwards. The builders for full-screen, banner and native ads each
 * return the ad's top object, so the caller can keep a handle and remove picture, buttons and
 * texts together. Clicks, closing and the reward are passed back through the given actions;
 * nothing here removes an ad by itself. RewardCountdown runs as a component inside a full-screen
 * ad and reports when its time is used up.
 */
#include "platform/sdk/house/house_ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace mb::sdk {

namespace {

// Both sizes also set the room left around the full-screen picture, so changing them moves the
// close button, the countdown and the picture together.
constexpr float kCloseSize = 120;
constexpr float kMargin = 40;

engine::SceneObject& child(engine::SceneObject& parent, std::string name) {
  return parent.engine().create(std::move(name), &parent);
}

void anchorTopRight(engine::SceneObject& o, Vec2 size) {
  o.rect().anchorMin = o.rect().anchorMax = {1, 1};
  o.rect().pivot = {1, 1};
  o.rect().size = size;
  // With anchor and pivot in the top right corner, negative offsets move the object inward: 40
  // left and 40 down.
  o.rect().position = {-kMargin, -kMargin};
}

// The whole picture is the click area. The new object fills no area by itself, so the caller
// places it through the returned image.
ui::Image& picture(engine::SceneObject& parent, ui::PictureRef pic, std::function<void()> clicked) {
  auto& creative = child(parent, "HouseAdCreative");
  auto& image = creative.add<ui::Image>(Color{1, 1, 1, 1});
  image.setPicture(std::move(pic));
  image.setPreserveAspect(true);
  creative.add<ui::Button>().addClickListener(std::move(clicked));
  return image;
}

void closeButton(engine::SceneObject& parent, std::function<void()> closed) {
  auto& close = child(parent, "AdCloseBtn");
  anchorTopRight(close, {kCloseSize, kCloseSize});
  auto& disc = close.add<ui::Image>(Color{0.1f, 0.1f, 0.12f, 0.85f});
  disc.setShape(ui::ShapeKind::Ellipse);
  auto& button = close.add<ui::Button>();
  // The key shares the button's click listener, so both ways of closing take the same path.
  button.shortcutKey = "Escape";
  button.addClickListener(std::move(closed));
  auto& cross = child(close, "Text");
  cross.rect().stretch();
  auto& label = cross.add<ui::Label>("X");
  label.setFontSize(60);
  label.setBold(true);
  label.setColor(Color{1, 1, 1, 1});
}

}  // namespace

void RewardCountdown::update() {
  if (done_) return;
  // Unscaled time keeps the countdown running when the game's time scale is 0, and the clamp stops
  // a long frame from going below zero.
  left_ = std::max(0.0, left_ - engine().time().unscaledDeltaTime);
  show();
  if (left_ > 0) return;
  // Set before the callback, so later updates return at the top and the reward is earned at most
  // once.
  done_ = true;
  if (earned_) earned_();
}

void RewardCountdown::show() {
  // Rounded up, so a started second counts as whole: 5 seconds less a step of 1.2 leaves 3.8 and
  // shows "4".
  if (auto* label = object().get<ui::Label>()) label->setText(done_ ? "" : std::to_string(static_cast<int>(std::ceil(left_))));
}

engine::SceneObject& overlayRoot(engine::Engine& engine, const std::string& name, int sortOrder) {
  for (auto* root : engine.roots())
    if (root->name() == name && !root->isDestroyed()) return *root;
  auto& root = engine.create(name);
  root.add<ui::Canvas>().sortOrder = sortOrder;
  engine.keepAcrossLoads(root);
  return root;
}

engine::SceneObject& buildFullScreenAd(engine::SceneObject& root, const std::string& name, ui::PictureRef pic,
                                       double countdownSeconds, OverlayActions actions) {
  auto& ad = child(root, name);
  ad.rect().stretch();
  ad.add<ui::Image>(Color{0, 0, 0, 0.92f});
  auto& creative = picture(ad, std::move(pic), std::move(actions.clicked)).object();
  creative.rect().stretch();
  // On a stretched rect the size is a difference from the parent: -80 wide and -400 high. On a
  // 1080 x 1920 canvas that leaves 1000 x 1520, with 200 free at the top and bottom, so the
  // picture stays clear of the close button and countdown.
  creative.rect().size = {-2 * kMargin, -2 * (kCloseSize + 2 * kMargin)};
  closeButton(ad, std::move(actions.closed));
  // With no countdown, rewardEarned is never called. The countdown is a child of the ad, so
  // removing the ad early also ends it before the reward.
  if (countdownSeconds > 0) {
    auto& countdown = child(ad, "HouseAdCountdown");
    countdown.rect().anchorMin = countdown.rect().anchorMax = {0, 1};
    countdown.rect().pivot = {0, 1};
    countdown.rect().size = {kCloseSize * 2, kCloseSize};
    countdown.rect().position = {kMargin, -kMargin};
    auto& label = countdown.add<ui::Label>();
    label.setFontSize(64);
    label.setBold(true);
    label.setColor(Color{1, 1, 1, 1});
    // RewardCountdown writes to the Label on its own object, so the two components belong
    // together.
    countdown.add<RewardCountdown>(countdownSeconds, std::move(actions.rewardEarned));
  }
  return ad;
}

engine::SceneObject& buildBannerAd(engine::SceneObject& root, const std::string& name, ui::PictureRef pic, Vec2 size,
                                   OverlayActions actions) {
  auto& ad = child(root, name);
  ad.rect().anchorMin = ad.rect().anchorMax = {0.5f, 0};
  // Anchor and pivot at the bottom centre keep the banner on the lower edge, growing upward with
  // its height.
  ad.rect().pivot = {0.5f, 0};
  ad.rect().size = size;
  auto& creative = picture(ad, std::move(pic), std::move(actions.clicked)).object();
  creative.rect().stretch();
  return ad;
}

namespace {

ui::Label& nativeText(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position, float fontSize,
                      bool bold) {
  auto& o = child(parent, std::move(name));
  o.rect().anchorMin = o.rect().anchorMax = {0, 1};
  o.rect().pivot = {0, 1};
  o.rect().size = size;
  o.rect().position = position;
  auto& label = o.add<ui::Label>();
  label.setFontSize(fontSize);
  label.setBold(bold);
  label.setAlignment(ui::Alignment::Left);
  label.setColor(Color::rgb(0x1f2330));
  // Long text may shrink to 60 percent before it no longer fits: a 46 point title goes down to
  // 27.6.
  label.setBestFit(fontSize * 0.6f, fontSize);
  return label;
}

}  // namespace

// Both templates are strips along the bottom edge, low enough to stay clear of a popup's buttons: the
// medium one a little taller, with the tagline and a larger call to action.
engine::SceneObject& buildNativeAd(engine::SceneObject& root, const std::string& name, ui::PictureRef pic,
                                   const std::string& title, const std::string& tagline, const NativeStyle& style,
                                   OverlayActions actions) {
  bool medium = style.templateId == NativeTemplate::Medium;
  Vec2 size = medium ? Vec2{1040, 180} : Vec2{1040, 120};
  auto& ad = child(root, name);
  ad.rect().anchorMin = ad.rect().anchorMax = {0.5f, 0};
  ad.rect().pivot = {0.5f, 0};
  ad.rect().size = size;
  ad.rect().position = {0, 8};
  ad.add<ui::Image>(style.mainBackground).setCornerRadius(20);
  auto& layout = child(ad, medium ? "NativeMedium" : "NativeSmall");
  layout.rect().stretch();
  auto& picture = child(layout, "HouseAdCreative");
  picture.rect().anchorMin = picture.rect().anchorMax = {0, 0.5f};
  picture.rect().pivot = {0, 0.5f};
  // A 16:9 box with 10 units free above and below: the medium strip gives 160 high and about 284
  // wide, the small one 100 and about 178.
  picture.rect().size = {(size.y - 20) * 16 / 9, size.y - 20};
  picture.rect().position = {10, 0};
  auto& image = picture.add<ui::Image>(Color{1, 1, 1, 1});
  image.setPicture(std::move(pic));
  image.setPreserveAspect(true);
  // Copied here because the call to action below takes the same listener and moves it.
  picture.add<ui::Button>().addClickListener(actions.clicked);
  float textLeft = picture.rect().size.x + 30;
  float ctaWidth = medium ? 260 : 200;
  // What remains between picture and button. In the medium strip the text starts at about 314 and
  // is about 436 wide, so it ends at 750; the button starts at 764.
  float textWidth = size.x - textLeft - ctaWidth - 30;
  nativeText(layout, "HouseAdTitle", {textWidth, medium ? 64.f : 56.f}, {textLeft, -14}, medium ? 46 : 40, true)
      .setText(title);
  // The tagline runs from 88 to 138 below the top edge, which fits the strip of 180 but not the
  // small one of 120.
  if (medium) nativeText(layout, "HouseAdTagline", {textWidth, 50}, {textLeft, -88}, 34, false).setText(tagline);
  auto& cta = child(layout, "HouseAdCallToAction");
  cta.rect().anchorMin = cta.rect().anchorMax = {1, 0.5f};
  cta.rect().pivot = {1, 0.5f};
  cta.rect().size = {ctaWidth, size.y - 40};
  cta.rect().position = {-16, 0};
  cta.add<ui::Image>(style.callToActionBackground).setCornerRadius(16);
  cta.add<ui::Button>().addClickListener(std::move(actions.clicked));
  auto& caption = child(cta, "Text");
  caption.rect().stretch();
  auto& text = caption.add<ui::Label>("INSTALL");
  // The style's font size is scaled up to suit the strip, so a style size of 20 becomes 36 in the
  // medium template and 30 in the small one.
  text.setFontSize(style.callToActionFontSize * (medium ? 1.8f : 1.5f));
  text.setBold(style.callToActionBold);
  text.setColor(style.callToActionText);
  return ad;
}

}  // namespace mb::sdk
