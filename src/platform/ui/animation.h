// Tweens of widget values, on top of the tween system's float tween: a graphic's alpha and an
// image's fill amount. The tween belongs to the widget's object (it ends when the object goes) and
// stops writing if the widget itself is removed. Main thread only.
#pragma once

#include "platform/tween/tweens.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace mb::ui {

tween::Tween fadeTo(Graphic& graphic, float alpha, float seconds);
tween::Tween fillTo(Image& image, float amount, float seconds);

}  // namespace mb::ui
