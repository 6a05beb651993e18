// Screen: the SDL2 window (or an offscreen surface) the UI of every canvas is drawn on, its input, its
// frame pacing and screenshots. Main thread only (SDL's video calls must stay on one thread).
//
// The app's loop:
//
//   auto screen = render::Screen::openWindow({.title = "memeboard"});   // or openOffscreen(540, 960)
//   ui::Input input(engine);
//   while (!engine.quitRequested()) {
//     screen->waitForNextFrame();            // sleeps to the next tick, or until input comes
//     if (!screen->pumpEvents(input)) engine.quit();   // mouse, touch and keys become ui events
//     engine.frame(screen->frameSeconds());
//     screen->draw(engine);                  // redraws only when something visible changed
//   }
//
// Input is handled as soon as it arrives, before the frame's drawing: a press sounds without waiting
// for the next tick, and the ticks keep their rhythm. Ticks come every 1/60 s while the screen
// changes, and slower once it has stood still for half a second (see frame_pacer.h).
//
// Drawing. Each draw() builds the draw list of every active canvas of the loaded scenes (lowest
// sortOrder first), sized to the screen, and compares its signature with the last one drawn: an
// unchanged screen is not redrawn, and an idle one is looked at only a few times a second. A changed
// one repaints only its damaged rectangles (see damage.h) into a frame kept between frames (the
// offscreen surface, the window's surface with the software renderer, or a target texture for
// hardware windows, whose back buffers do not keep their pixels), so a progress ring costs its own few
// pixels, not the page under it; the software renderer hands the desktop only those rectangles.
// Window exposure and resizes force a full redraw.
//
// Windows get a hardware renderer when there is one and the software renderer otherwise (Xvfb, the
// dummy video driver). Offscreen screens render with the software renderer into a surface and need
// no display at all. Either kind takes screenshots.
//
// Opening a screen installs its fonts as the labels' text measurer; closing it puts the approximate
// measurer back.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/damage.h"
#include "platform/render/fonts.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/painter.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/input.h"

namespace mb::render {

struct WindowConfig {
  std::string title = "memeboard";
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool software = false;  // skip the hardware renderer
  int framesPerSecond = 60;
};

struct FrameStats {
  uint64_t drawn = 0;    // frames painted and presented
  uint64_t skipped = 0;  // frames whose draw list had not changed
  uint64_t lastPaintedPixels = 0;  // the area the last painted frame repainted
};

class Screen {
 public:
  // Null (with the reason in the log) when SDL cannot open a window, e.g. without a display; set
  // SDL_VIDEODRIVER=dummy or use openOffscreen then.
  static std::unique_ptr<Screen> openWindow(const WindowConfig& config = {});
  static std::unique_ptr<Screen> openOffscreen(int width, int height, int framesPerSecond = 60);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool isOffscreen() const { return window_ == nullptr; }
  std::string rendererName() const;

  // Handles pending window and input events, feeding pointer and key events to `input`. False once
  // the user closed the window (or the app got a quit event); offscreen screens have no events.
  bool pumpEvents(ui::Input& input);
  // Queues a left-button press and release at a point (pixels from the top left) as window events,
  // as the desktop would hand them over, for the next pumpEvents; a window's wait for its tick ends.
  void queuePress(Vec2 at);
  // Called with false when the window loses focus or is minimised, and true when it comes back.
  std::function<void(bool)> onFocusChanged;
  // Called with false when the window is minimised or hidden and true when it is back; a focus change
  // alone (another window in front) does not count.
  std::function<void(bool)> onVisibilityChanged;
  // Puts the text on the desktop's clipboard; false (and SDL's reason in `error`) without a window.
  static bool copyToClipboard(const std::string& text, std::string& error);
  // Handles a minimise (true) or a restore (false) exactly as the window system's event, for scripts
  // and for offscreen screens, which get no window events of their own.
  void raiseMinimised(bool minimised);

  // Draws every canvas of the engine if the picture changed; true when it painted.
  bool draw(engine::Engine& engine);
  // Restores and raises the window and asks for the input focus (a desktop may only flash it).
  void raise();
  // The next draw() paints even if nothing changed.
  void invalidate() { dirty_ = true; }
  // The next draw() renders its text afresh, as on the first frame.
  void forgetText() {
    if (painter_) painter_->forgetText();
  }
  // The bound in bytes of the textures of pictures (see painter.h), and what they hold now.
  void setPictureBudget(size_t bytes) {
    if (painter_) painter_->setPictureBudget(bytes);
  }
  size_t pictureTextureBytes() const { return painter_ ? painter_->pictureBytes() : 0; }
  bool hasTexture(const ui::Picture& picture) const { return painter_ && painter_->hasTexture(picture); }
  // Writes the frame last drawn as a PNG; false (and a log line) on failure.
  bool screenshot(const std::string& path);

  // Sleeps until the next frame tick, or until a window or input event is pending (windows only); true
  // when an event ended the wait early, and the tick then still lies ahead. After a stall the ticks
  // start counting again from now.
  bool waitForNextFrame();
  // Real seconds since the previous call (the first call: one frame), capped at a quarter second.
  double frameSeconds();

  // Letterbox colour, behind the canvases.
  Color background = Color::rgb(0x0b0d12);
  const FrameStats& stats() const { return stats_; }

 private:
  void setVisible(bool visible);
  bool visible_ = true;
  Screen() = default;
  bool start(SDL_Renderer* renderer);
  void paintAndPresent(const std::vector<PixelBox>& areas);
  void presentAreas(const std::vector<PixelBox>& areas);
  void makeFrameTexture();
  void handleWindowEvent(const SDL_WindowEvent& e);
  void updateSize();

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;  // windows: the frame kept between presents
  bool surfaceKept_ = false;      // the renderer draws into a surface that keeps its pixels
  bool videoStarted_ = false;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Painter> painter_;
  int width_ = 0, height_ = 0;
  ui::DrawList list_;
  DamageTracker damage_;
  std::optional<uint64_t> shownSignature_;
  bool dirty_ = true;
  FrameStats stats_;
  std::optional<SDL_FingerID> finger_;
  std::vector<Vec2> queuedPresses_;  // offscreen screens have no event queue

  using Clock = std::chrono::steady_clock;
  std::chrono::nanoseconds period_{16'666'667};
  FramePacer pacer_;
  std::optional<Clock::time_point> lastFrame_;
};

}  // namespace mb::render
