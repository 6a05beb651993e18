// Shine: a soft band of light that sweeps across its object now and then, clipped to the object's
// rounded rectangle (the corner radius of an Image on the same object). Switch it on and off with
// setEnabled; each switch-on starts a fresh sweep. Drawn after the graphics before it on the object
// and under the object's children. Runs on unscaled time. Main thread only.
#pragma once

#include "platform/ui/graphic.h"

namespace mb::ui {

class Shine : public Graphic {
 public:
  Shine() : Graphic(InputFilter::Ignore) { setColor({1, 1, 1, 0.4f}); }

  float bandWidth = 0.3f;      // a fraction of the object's width
  float slantDegrees = 20.f;   // from vertical, leaning right
  float sweepSeconds = 0.9f;   // crossing time
  float pauseSeconds = 1.8f;   // between sweeps

  // 0..1 while the band crosses; none while it waits.
  std::optional<float> sweepProgress() const;
  void draw(DrawBuilder& out, const NodeGeometry& where) const override;

 protected:
  void onEnable() override { clock_ = 0; }
  void update() override;

 private:
  double clock_ = 0;
};

}  // namespace mb::ui
