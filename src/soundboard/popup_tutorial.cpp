/*
 * Runs a paged tutorial with a small ad overlay that is shown while the popup is enabled. On start
 * each page is sized to the popup and its button is bound to the page's index. A press then slides
 * the row one page on and moves the highlighted dot, or on the last page starts the main scene and
 * closes the popup.
 */
#include "soundboard/popup_tutorial.h"

#include "ads/app_native_overlay_ad_manager.h"
#include "core/startup_flow.h"
#include "core/ui_sounds.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"

namespace mb {

namespace {
void showSmallOverlay() {
  if (auto* overlay = AppNativeOverlayAdManager::Instance()) overlay->ShowAd(true, false);
}
}  // namespace

void PopupTutorial::onEnable() { showSmallOverlay(); }

// The small overlay belongs to the tutorial: it goes with it, so it never sits over the soundboard.
void PopupTutorial::onDisable() {
  if (auto* overlay = AppNativeOverlayAdManager::Instance()) overlay->HideAd();
}

void PopupTutorial::start() {
  showSmallOverlay();
  // Measured before the loop below, which copies both values into the page layouts.
  if (ContentPopup) {
    _widthContentPopup = ContentPopup->rect().size.x;
    _heightContentPopup = ContentPopup->rect().size.y;
  }
  if (!ContentScrollView) return;
  const auto& pages = ContentScrollView->children();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (auto* layout = pages[i]->get<ui::LayoutElement>()) {
      layout->preferredWidth = _widthContentPopup;
      layout->preferredHeight = _heightContentPopup;
    }
    if (auto* button = pages[i]->getInChildren<ui::Button>(true)) {
      // Cleared first so that a press runs only the handler added here.
      button->removeAllClickListeners();
      int page = static_cast<int>(i);
      button->addClickListener(engine::whileAlive(this, [this, page] { OnPageButton(page); }));
    }
  }
}

// Moves the row only: the scroll view's own page stays, so the next drag snaps relative to it.
void PopupTutorial::OnPageButton(int page) {
  const auto& pages = ContentScrollView->children();
  const int last = static_cast<int>(pages.size()) - 1;
  // Closing does not depend on the startup flow: without one the popup is still hidden.
  if (page >= last) {
    if (core::StartupFlow* flow = core::startupFlow()) {
      core::uiSounds().PlayClickSound();
      flow->ActiveSceneMain();
    }
    object().setActive(false);
    return;
  }
  auto* layout = pages[page]->get<ui::LayoutElement>();
  const float width = layout ? layout->preferredWidth : pages[page]->rect().size.x;
  // With three pages 800 wide, a press on page 0 puts the row at -800 and lights dot 1; page 2 is
  // the last and never gets here.
  ContentScrollView->rect().position.x = -width * static_cast<float>(page + 1);
  SetSwipe(page + 1);
}

void PopupTutorial::SetSwipe(int page) {
  if (!SwipeRect) return;
  const auto& dots = SwipeRect->children();
  for (size_t i = 0; i < dots.size(); ++i) {
    auto* dot = dots[i]->get<ui::Image>();
    // A child without an image is skipped but still counts as a position.
    if (!dot) continue;
    const bool shown = static_cast<int>(i) == page;
    dot->setColor(shown ? DotActive : DotDeactive);
    const float scale = shown ? 1.1f : 1.f;
    dots[i]->rect().scale = {scale, scale, scale};
  }
}

}  // namespace mb
