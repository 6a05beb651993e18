// Where frames go: a real window, or an offscreen surface in headless runs. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "platform/engine/engine.h"
#include "platform/ui/input.h"

namespace mb::app {

class Display {
 public:
  virtual ~Display() = default;
  // Windowed frames run on real time; headless frames on the virtual clock's fixed step.
  virtual bool realtime() const = 0;
  // Waits for the next frame tick or the next input, whichever comes first, and gives the real seconds
  // since the previous frame.
  virtual double elapsedSinceLastFrame() = 0;
  // Turns window events into widget input; a closed window asks the engine to quit.
  virtual void pumpEvents(ui::Input& input, engine::Engine& engine) = 0;
  // Called with false when the window is minimised or hidden, true when it comes back.
  virtual void setVisibilityListener(std::function<void(bool)> listener) = 0;
  // Minimises (false) or restores (true) the window as its title bar would; headless, the same events
  // are raised with no window behind them.
  virtual void changeWindow(bool visible) = 0;
  virtual void draw(engine::Engine& engine) = 0;
  // Repaints the whole screen now (`cold`: its text rendered afresh) and gives the milliseconds it took.
  virtual double redraw(engine::Engine& engine, bool cold) = 0;
  // A press and release at a point, in pixels, as window events for the next pumpEvents.
  virtual void queuePress(Vec2 at) = 0;
  // Brings the window forward (restored, raised, focused) where the desktop allows it.
  virtual void raise() {}
  virtual bool screenshot(engine::Engine& engine, const std::string& file, std::string& error) = 0;
};

std::unique_ptr<Display> openDisplay(const Options& options);
// Built-in pictures decode through the screen's image library.
void registerPictureLoader();

}  // namespace mb::app
