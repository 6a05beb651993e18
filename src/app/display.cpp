/*
 * Puts one render::Screen, a window or an offscreen surface, behind the Display interface.
 * openDisplay picks the kind and passes the matching realtime flag, which the main loop uses to
 * choose between measured time and a fixed step. ScreenDisplay owns the screen and hands most
 * calls straight to it. The picture budget is read from the settings during construction, so they
 * must be installed before openDisplay is called.
 */
#include "app/display.h"

#include <chrono>

#include "platform/render/picture.h"
#include "platform/render/screen.h"
#include "platform/store/log.h"
#include "platform/store/resources.h"
#include "platform/store/settings.h"

namespace mb::app {

namespace {

// The size in pixels of the offscreen surface only; the window's configuration here sets just a
// title.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kTextureCacheMb = 32;

// Pictures live as textures only, within this many megabytes (the pictures on screen always fit).
void boundPictureTextures(render::Screen& screen) {
  const double mb = store::settings().getPositive("texture_cache_mb", kTextureCacheMb);
  // The product is taken as a double before the cast, so fractions of a megabyte count: 32 gives
  // 33554432 bytes and 0.5 gives 524288.
  screen.setPictureBudget(static_cast<size_t>(mb * 1024 * 1024));
}

class ScreenDisplay : public Display {
 public:
  ScreenDisplay(std::unique_ptr<render::Screen> screen, bool realtime) : screen_(std::move(screen)), realtime_(realtime) {
    boundPictureTextures(*screen_);
  }

  bool realtime() const override { return realtime_; }
  double elapsedSinceLastFrame() override {
    screen_->waitForNextFrame();
    return screen_->frameSeconds();
  }
  void pumpEvents(ui::Input& input, engine::Engine& engine) override {
    // The engine first reaches the display here, so the focus callback is hooked on the first call
    // and not in the constructor. It keeps a reference to that engine, which must outlive any
    // focus event; an engine passed later would not replace it.
    if (!focusHooked_) {
      screen_->onFocusChanged = [&engine](bool focused) {
        engine.sendFocus(focused);
        // Pause is the opposite of focus: losing focus sends focus false, then pause true.
        engine.sendPause(!focused);
      };
      focusHooked_ = true;
    }
    if (!screen_->pumpEvents(input)) engine.quit();
  }
  void setVisibilityListener(std::function<void(bool)> listener) override {
    screen_->onVisibilityChanged = std::move(listener);
  }
  // The screen's call takes the minimised state, hence the negation: visible false becomes
  // minimised true.
  void changeWindow(bool visible) override { screen_->raiseMinimised(!visible); }
  void draw(engine::Engine& engine) override { screen_->draw(engine); }
  void queuePress(Vec2 at) override { screen_->queuePress(at); }
  double redraw(engine::Engine& engine, bool cold) override {
    if (cold) screen_->forgetText();
    screen_->invalidate();
    // The clock starts after the text and the screen are marked stale, so the result covers the
    // draw alone.
    const auto start = std::chrono::steady_clock::now();
    screen_->draw(engine);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  void raise() override { screen_->raise(); }
  bool screenshot(engine::Engine& engine, const std::string& file, std::string& error) override {
    // Draws again first, so the picture shows the engine's present state and not an earlier frame.
    screen_->invalidate();
    screen_->draw(engine);
    if (screen_->screenshot(file)) return true;
    error = "could not write " + file;
    return false;
  }

 private:
  std::unique_ptr<render::Screen> screen_;
  bool realtime_;
  bool focusHooked_ = false;
};

}  // namespace

// Gives null after logging when the screen cannot be made, and run then exits with 1. A failed
// window does not fall back to the offscreen surface.
std::unique_ptr<Display> openDisplay(const Options& options) {
  if (!options.headless) {
    render::WindowConfig config;
    config.title = "memeboard";
    if (auto screen = render::Screen::openWindow(config))
      return std::make_unique<ScreenDisplay>(std::move(screen), true);
    log::error("no window could be opened (is there a display?); use --headless");
    return nullptr;
  }
  auto screen = render::Screen::openOffscreen(kWidth, kHeight);
  if (!screen) {
    log::error("the offscreen screen could not be created");
    return nullptr;
  }
  return std::make_unique<ScreenDisplay>(std::move(screen), false);
}

void registerPictureLoader() {
  store::resources().setLoader<ui::Picture>(store::Kind::Picture, [](const std::filesystem::path& p) {
    return render::loadPicture(p);
  });
}

}  // namespace mb::app
