/*
 * Opens an SDL window or an offscreen surface and runs its input, drawing and pacing. Both ways of
 * opening end in start, which makes the fonts and the painter and takes the first size. Events
 * reach ui::Input through pumpEvents; those that change the size or may lose pixels set dirty_,
 * which makes the next draw paint the whole screen. Otherwise draw compares the list's signature
 * with the one shown and repaints the damaged areas. A null window_ or a false videoStarted_
 * selects the offscreen behaviour throughout.
 */
#include "platform/render/screen.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/store/log.h"
#include "platform/ui/canvas.h"

namespace mb::render {

namespace {

// At least 1, so a rate of zero cannot divide by zero; 60 gives 16,666,666 ns.
std::chrono::nanoseconds periodFor(int fps) { return std::chrono::nanoseconds(1'000'000'000 / std::max(1, fps)); }

// The name of the GL implementation behind a GL renderer ("" for other renderers).
std::string glRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // Comparing the first six letters also lets "opengles2" through, which answers the same query.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return "";
  using GetString = const unsigned char* (*)(unsigned);
  // glGetString answers for the GL context current on this thread, so the name is asked for right
  // after the renderer is created.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// A GL that runs on the processor (Mesa's, on machines without a GPU) repaints and uploads whole
// frames on it; the software renderer repaints only what changed.
bool runsOnProcessor(const std::string& glName) {
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (glName.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

std::unique_ptr<Screen> Screen::openWindow(const WindowConfig& config) {
  // The unfinished screen is owned from here on, so each early return runs the destructor, which
  // releases just what was set so far.
  std::unique_ptr<Screen> screen(new Screen());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error(std::string("screen: no video: ") + SDL_GetError());
    return nullptr;
  }
  screen->videoStarted_ = true;
  screen->period_ = periodFor(config.framesPerSecond);
  screen->pacer_.setPeriod(screen->period_);
  // SDL reads these hints when it creates the window, its surface or a texture, so they are set
  // before any of those. The "1" asks for linear filtering of scaled textures.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The software renderer's window surface goes to the desktop as it is: backed by a GL texture, every
  // present would also pass through GL, on machines without a GPU a software GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_SHOWN | (config.resizable ? SDL_WINDOW_RESIZABLE : 0);
  screen->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     config.width, config.height, flags);
  if (!screen->window_) {
    log::error(std::string("screen: cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = nullptr;
  if (!config.software) renderer = SDL_CreateRenderer(screen->window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer && runsOnProcessor(glRendererName(renderer))) {
    log::info("screen: GL runs on the processor here (" + glRendererName(renderer) + "); drawing in software");
    // A window can have one renderer at a time, so this one must go before the software renderer
    // is made.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  // Reached with no renderer when software was asked for, when no accelerated one could be made,
  // or when GL turned out to run on the processor.
  if (!renderer) renderer = SDL_CreateRenderer(screen->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    log::error(std::string("screen: no renderer: ") + SDL_GetError());
    return nullptr;
  }
  if (!screen->start(renderer)) return nullptr;
  log::info("screen: " + std::to_string(screen->width_) + "x" + std::to_string(screen->height_) + " window, " +
            screen->rendererName() + " renderer");
  return screen;
}

std::unique_ptr<Screen> Screen::openOffscreen(int width, int height, int framesPerSecond) {
  // SDL's video is not started here, so videoStarted_ stays false and the destructor has no
  // subsystem to quit.
  std::unique_ptr<Screen> screen(new Screen());
  screen->period_ = periodFor(framesPerSecond);
  screen->pacer_.setPeriod(screen->period_);
  screen->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
  if (!screen->surface_) {
    log::error(std::string("screen: no offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen->surface_);
  if (!renderer) {
    log::error(std::string("screen: no software renderer: ") + SDL_GetError());
    return nullptr;
  }
  if (!screen->start(renderer)) return nullptr;
  return screen;
}

bool Screen::start(SDL_Renderer* renderer) {
  renderer_ = renderer;
  SDL_RendererInfo info;
  // Must be known before updateSize below, which for a window goes on to makeFrameTexture and
  // decides there whether a target texture is needed.
  surfaceKept_ = !window_ || (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
  fonts_ = std::make_unique<Fonts>();
  painter_ = std::make_unique<Painter>(renderer_, *fonts_);
  // Labels are measured with the same fonts that the painter draws with, so layout and drawing
  // agree.
  ui::setTextMeasurer(fonts_.get());
  updateSize();
  return true;
}

Screen::~Screen() {
  // Another screen may have installed its own fonts since; the measurer is taken back just when it
  // is still this one's.
  if (fonts_ && &ui::textMeasurer() == fonts_.get()) ui::setTextMeasurer(nullptr);
  // The order matters: the painter's textures and the kept frame go before their renderer, the
  // fonts after the painter that refers to them, and the surface and window after the renderer
  // that draws on them.
  painter_.reset();
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  fonts_.reset();
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string Screen::rendererName() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}

// Takes the size in the renderer's output pixels, which can differ from the window's own units.
// The first call finds width_ and height_ at 0, so a window gets its frame texture there.
void Screen::updateSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 && surface_) {
    w = surface_->w;
    h = surface_->h;
  }
  const bool resized = w != width_ || h != height_;
  if (resized) dirty_ = true;
  width_ = w;
  height_ = h;
  // Called after the new size is stored, because makeFrameTexture reads it from the fields.
  if (window_ && resized) makeFrameTexture();
}

// Without a target texture (a renderer that has none) every frame is painted whole. The software
// renderer draws into the window's surface, which keeps its pixels between presents: it needs none.
void Screen::makeFrameTexture() {
  if (surfaceKept_) {
    dirty_ = true;
    return;
  }
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, width_),
                             std::max(1, height_));
  // Without blending, copying the frame to the window replaces the pixels there, whatever alpha
  // the frame holds.
  if (frame_) SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  // A new texture has no defined content, so the next draw must cover all of it. If none could be
  // made, frame_ is null and draw paints whole frames.
  dirty_ = true;
}

// ---- events

void Screen::setVisible(bool visible) {
  // Several window events can report the same state, such as shown and then restored; the callback
  // runs on a change alone.
  if (visible == visible_) return;
  visible_ = visible;
  if (onVisibilityChanged) onVisibilityChanged(visible);
}

bool Screen::copyToClipboard(const std::string& text, std::string& error) {
  // Static, so it asks SDL itself whether video runs instead of looking at a screen.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    error = "no window, so no clipboard";
    return false;
  }
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

void Screen::raiseMinimised(bool minimised) {
  // Zeroed apart from the two fields that handleWindowEvent reads.
  SDL_WindowEvent event{};
  event.type = SDL_WINDOWEVENT;
  event.event = minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
  handleWindowEvent(event);
}

void Screen::handleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      updateSize();
      // Set even if updateSize found the same size, so a resize event forces a full repaint either
      // way.
      dirty_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
      // The desktop may have lost what the window showed, so the next draw repaints although the
      // draw list is unchanged.
      dirty_ = true;
      if (e.event == SDL_WINDOWEVENT_RESTORED && onFocusChanged) onFocusChanged(true);
      if (e.event != SDL_WINDOWEVENT_EXPOSED) setVisible(true);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      setVisible(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (onFocusChanged) onFocusChanged(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    // Minimising counts as losing the focus and as becoming hidden; losing the focus alone leaves
    // the window visible.
    case SDL_WINDOWEVENT_MINIMIZED:
      if (onFocusChanged) onFocusChanged(false);
      if (e.event == SDL_WINDOWEVENT_MINIMIZED) setVisible(false);
      break;
    default:
      break;
  }
}

void Screen::queuePress(Vec2 at) {
  if (!videoStarted_) {
    queuedPresses_.push_back(at);
    return;
  }
  // The zeroed "which" field is not SDL_TOUCH_MOUSEID, so pumpEvents takes these as real mouse
  // clicks. Coordinates lose their fraction: 12.7 becomes 12.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.button.type = type;
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
    SDL_PushEvent(&e);
  }
}

namespace {

bool isAlt(SDL_Keycode key) { return key == SDLK_LALT || key == SDLK_RALT; }

// Shift+Tab walks the focus backwards; every other key keeps SDL's name.
std::string keyName(const SDL_Keysym& key) {
  std::string name = SDL_GetKeyName(key.sym);
  if (key.sym == SDLK_TAB && (key.mod & KMOD_SHIFT)) return "Shift+" + name;
  return name;
}

}  // namespace

bool Screen::pumpEvents(ui::Input& input) {
  // The list is taken out first, so a press queued by a handler waits for the next call instead of
  // changing the vector under this loop.
  for (Vec2 at : std::exchange(queuedPresses_, {})) {
    input.pointerDown(at.x, at.y);
    input.pointerUp(at.x, at.y);
  }
  if (!videoStarted_) return true;
  bool running = true;
  SDL_Event e;
  // SDL gives finger positions as fractions of the window: 0.5 across a width of 540 is 270.
  auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
    return Vec2{f.x * static_cast<float>(width_), f.y * static_cast<float>(height_)};
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on after a quit, so events already queued behind it are still delivered.
        running = false;
        break;
      case SDL_WINDOWEVENT:
        // The modifier's release goes to the window that has the focus then.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.setHintModifier(false);
        // On a loss of focus the hint modifier has been cleared by now, or it would stay on after
        // an Alt+Tab away.
        handleWindowEvent(e.window);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // A reset loses what target textures held, so the kept frame is made anew and painted
        // whole.
        makeFrameTexture();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL also turns touches into mouse events; skipping those keeps one tap from pressing
        // twice, here and through its finger event.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.pointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        // The wheel is applied where the pointer is now.
        SDL_GetMouseState(&x, &y);
        float dy = e.wheel.preciseY, dx = e.wheel.preciseX;
        // A flipped wheel reports its amounts with the opposite sign, so they are turned back and
        // handlers see one convention.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
          dx = -dx;
          dy = -dy;
        }
        input.wheel(static_cast<float>(x), static_cast<float>(y), dx, dy);
        break;
      }
      case SDL_FINGERDOWN:
        // One finger at a time acts as the pointer. Others are ignored until it lifts, and their
        // moves and releases do not match finger_.
        if (!finger_) {
          finger_ = e.tfinger.fingerId;
          Vec2 p = fingerAt(e.tfinger);
          input.pointerDown(p.x, p.y);
        }
        break;
      case SDL_FINGERMOTION:
        if (finger_ == e.tfinger.fingerId) {
          Vec2 p = fingerAt(e.tfinger);
          input.pointerMove(p.x, p.y);
        }
        break;
      case SDL_FINGERUP:
        if (finger_ == e.tfinger.fingerId) {
          // Cleared before the release is handed on, so the next finger down can become the
          // pointer.
          finger_.reset();
          Vec2 p = fingerAt(e.tfinger);
          input.pointerUp(p.x, p.y);
        }
        break;
      case SDL_KEYDOWN:
        if (isAlt(e.key.keysym.sym)) input.setHintModifier(true);
        // A held key counts once; its automatic repeats are dropped here. Typed text comes
        // separately through SDL_TEXTINPUT.
        if (!e.key.repeat) input.key(keyName(e.key.keysym));
        break;
      case SDL_TEXTINPUT:
        input.text(e.text.text);
        break;
      case SDL_KEYUP:
        if (isAlt(e.key.keysym.sym)) input.setHintModifier(false);
        break;
      default:
        break;
    }
  }
  return running;
}

// ---- drawing

void Screen::raise() {
  if (!window_) return;
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

bool Screen::draw(engine::Engine& engine) {
  // The size is refreshed before the list is built, since the canvases are laid out for it.
  if (window_) updateSize();
  list_.clear();
  list_.screenWidth = width_;
  list_.screenHeight = height_;
  ui::DrawBuilder builder(list_);
  for (auto* canvas : ui::Canvas::all(engine)) {
    canvas->setScreenSize(width_, height_);
    canvas->buildDrawList(builder);
  }
  uint64_t signature = list_.signature();
  // Both conditions are needed: invalidate, resizes and exposure ask for a paint although the
  // signature is equal. The pacer hears of either outcome, which lets it slow the ticks of a still
  // screen.
  if (!dirty_ && shownSignature_ == signature) {
    ++stats_.skipped;
    pacer_.framePainted(false);
    return false;
  }
  pacer_.framePainted(true);
  // Called even when the whole screen will be painted, so the tracker sees each list that gets
  // shown.
  std::vector<PixelBox> areas = damage_.update(list_, background);
  // Painting parts relies on the earlier pixels still being there. With neither a kept surface nor
  // a frame texture they are not, so every paint is whole.
  const bool whole = dirty_ || (!surfaceKept_ && !frame_);
  if (whole) areas.assign(1, PixelBox{0, 0, width_, height_});
  paintAndPresent(areas);
  shownSignature_ = signature;
  dirty_ = false;
  ++stats_.drawn;
  stats_.lastPaintedPixels = 0;
  // x1 and y1 lie just past the box: one from (10, 0) to (30, 5) covers 20 * 5 = 100 pixels.
  for (const PixelBox& a : areas) stats_.lastPaintedPixels += uint64_t(a.x1 - a.x0) * uint64_t(a.y1 - a.y0);
  return true;
}

void Screen::paintAndPresent(const std::vector<PixelBox>& areas) {
  // With a frame texture, the damaged areas are painted into it and then all of it is copied to
  // the window, because the back buffer may hold anything after a present.
  if (frame_) SDL_SetRenderTarget(renderer_, frame_);
  painter_->paint(list_, background, areas);
  if (frame_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  }
  // An offscreen surface is kept too but has no window to update, so it takes the ordinary
  // present.
  if (window_ && surfaceKept_)
    presentAreas(areas);
  else
    SDL_RenderPresent(renderer_);
}

// Hands only the repainted areas of the window's surface to the desktop.
void Screen::presentAreas(const std::vector<PixelBox>& areas) {
  // The renderer batches its commands; they must have reached the surface before its rectangles
  // are handed over.
  SDL_RenderFlush(renderer_);
  std::vector<SDL_Rect> rects;
  rects.reserve(areas.size());
  for (const PixelBox& a : areas) rects.push_back({a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0});
  // If the partial update fails, a full present still brings the frame to the desktop.
  if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0) SDL_RenderPresent(renderer_);
}

bool Screen::screenshot(const std::string& path) {
  // The kept frame is what the screen shows. Without one the frame is painted again and read before
  // presenting, since a presented back buffer is undefined on hardware renderers.
  const bool kept = frame_ || surfaceKept_;
  // Reading takes its pixels from the current target, so the frame texture stays bound until the
  // read is done.
  if (frame_) SDL_SetRenderTarget(renderer_, frame_);
  // list_ still holds what the last draw built, so this paints that content again without asking
  // the canvases.
  if (!kept) painter_->paint(list_, background);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (frame_) SDL_SetRenderTarget(renderer_, nullptr);
  if (!kept) SDL_RenderPresent(renderer_);
  if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) log::error("screen: screenshot " + path + " failed: " + (shot ? IMG_GetError() : SDL_GetError()));
  if (shot) SDL_FreeSurface(shot);
  return ok;
}

// ---- pacing

bool Screen::waitForNextFrame() {
  const auto tick = pacer_.nextTick(Clock::now());
  if (videoStarted_) {
    for (;;) {
      // Rounded up: with 0.3 ms left, rounding down would give 0 and end the wait before the tick.
      // The loop measures again after each timeout, in case SDL returns early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(tick - Clock::now());
      if (left.count() <= 0) break;
      if (SDL_WaitEventTimeout(nullptr, int(left.count())) == 1) {  // the event stays queued
        pacer_.inputArrived();
        return true;
      }
    }
  } else {
    // There are no events to wake for, so this sleeps through to the tick.
    std::this_thread::sleep_until(tick);
  }
  // Left out when input ended the wait, as that tick still lies ahead.
  pacer_.reached();
  return false;
}

double Screen::frameSeconds() {
  auto now = Clock::now();
  double seconds = lastFrame_ ? std::chrono::duration<double>(now - *lastFrame_).count()
                              : std::chrono::duration<double>(period_).count();
  lastFrame_ = now;
  // After a stall of 3 seconds the engine advances by 0.25, so animations do not leap.
  return std::min(seconds, 0.25);
}

}  // namespace mb::render
