/*
 * Moves a drawer between two x positions with one tween at a time. open_ flips at once, but the
 * object stays active until the closing slide completes, so open() and close() can interrupt each
 * other midway.
 */
#include "platform/ui/side_menu.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"

namespace mb::ui {

void SideMenu::setBackdrop(engine::SceneObject* backdrop) {
  backdrop_ = backdrop ? backdrop->handle() : engine::ObjectHandle{};
}

float SideMenu::closedX() const {
  const auto& o = object();
  float width = o.rect().size.x;
  if (auto* canvas = Canvas::of(o))
    if (auto g = canvas->geometryOf(o)) width = g->size.x;
  return side == Side::Left ? openX_ - width : openX_ + width;
}

void SideMenu::slideTo(float x, std::function<void()> done) {
  slide_.kill();
  auto& tweens = tween::Tweens::of(engine());
  slide_ = tweens.moveX(object(), x, duration).ease(tween::Ease::OutCubic).realTime().onComplete(std::move(done));
}

void SideMenu::open() {
  if (open_) return;
  open_ = true;
  auto& o = object();
  // Taken once: a later open() may come mid-slide, when the position is not the open one.
  if (!measured_) {
    openX_ = o.rect().position.x;
    measured_ = true;
  }
  // An object still active, as in a half-done close, slides from where it is.
  if (!o.activeSelf()) {
    o.rect().position.x = closedX();
    o.setActive(true);
  }
  if (auto* b = backdrop_ ? engine().resolve(backdrop_) : nullptr) b->setActive(true);
  changed_(true);
  slideTo(openX_, [] {});
}

void SideMenu::close() {
  if (!open_) return;
  open_ = false;
  if (auto* b = backdrop_ ? engine().resolve(backdrop_) : nullptr) b->setActive(false);
  // The callback outlives this call, so it checks that the menu still exists and was not reopened.
  engine::Ref<SideMenu> self(this);
  slideTo(closedX(), [self] {
    SideMenu* menu = self.get();
    if (!menu || menu->open_) return;
    menu->object().setActive(false);
    menu->changed_(false);
  });
}

}  // namespace mb::ui
