// PopupScreen's coin fly-in.
#include <optional>

#include "core/ui_sounds.h"
#include "menus/popup_screen.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"

namespace mb {

namespace {

constexpr float kSpread = 100.f;  // canvas units either side of the start

// The centre of `target` as a position of a centred child of `layer`; none before the first layout.
std::optional<Vec2> centreIn(const engine::SceneObject& layer, const engine::SceneObject* target) {
  ui::Canvas* canvas = ui::Canvas::of(layer);
  if (!canvas || !target) return std::nullopt;
  std::optional<ui::NodeGeometry> area = canvas->geometryOf(layer);
  std::optional<ui::NodeGeometry> where = canvas->geometryOf(*target);
  if (!area || !where) return std::nullopt;
  std::optional<Vec2> local = ui::screenToLocal(*area, where->toScreen.apply(where->size * 0.5f));
  if (!local) return std::nullopt;
  return *local - area->size * 0.5f;
}

}  // namespace

float PopupScreen::SpawnCoin(int amount, engine::SceneObject* parent) {
  for (int i = 0; i < amount; ++i) ShowCoin(_totalDelay / static_cast<float>(amount) * static_cast<float>(i), parent);
  return _totalDelay + _duration;
}

void PopupScreen::ShowCoin(float timeDelay, engine::SceneObject* parent) {
  if (!CoinReward || !CoinPref.build) return;
  engine::SceneObject& coin = engine().instantiate(CoinPref, CoinReward);
  engine::Random& random = engine().random();
  const Vec2 from = centreIn(*CoinReward, parent).value_or(Vec2{});
  coin.rect().position = {from.x + random.range(-kSpread, kSpread), from.y + random.range(-kSpread, kSpread)};

  tween::Tweens& tweens = tween::Tweens::of(engine());
  if (timeDelay > 0) {
    coin.rect().scale = {0.1f, 0.1f, 0.1f};
    tweens.scale(coin, 1.f, timeDelay).realTime();
  }
  const Vec2 to = centreIn(*CoinReward, CoinImg).value_or(Vec2{});
  // The tween ends silently if the coin goes first, so the reference cannot dangle.
  tweens.move(coin, to, _duration).delay(timeDelay).ease(tween::Ease::InBack).realTime().onComplete([&coin] {
    core::uiSounds().PlayCoin();
    coin.engine().destroy(coin);
  });
}

}  // namespace mb
