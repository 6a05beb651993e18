/*
 * Fills the script hooks with lambdas that look into the scene at the moment a script asks, so no
 * widget pointer is kept between calls. For the object read-outs an empty optional means that no
 * fitting widget was found, which differs from an empty text, a zero fill or a false.
 */
#include "app/script_readouts.h"

#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "playback/audio_source.h"
#include "playback/game_manage.h"
#include "playback/sound_button.h"

namespace mb::app {

namespace {

// The first image on the object or below it (inactive ones too: a hidden ring still has a fill) that
// `wanted` accepts.
template <class Wanted>
const ui::Image* findImage(engine::SceneObject& o, Wanted wanted) {
  // Collects every image first, then takes the first accepted one in the order of the collection;
  // null when none fits.
  std::vector<ui::Image*> images;
  o.getAllInChildren(images, true);
  for (auto* image : images)
    if (wanted(*image)) return image;
  return nullptr;
}

const char* onOff(bool on) { return on ? "on" : "off"; }

}  // namespace

void addReadouts(automation::ScriptHooks& h, const audio::System& audio) {
  h.text = [](engine::SceneObject& o) -> std::optional<std::string> {
    if (auto* label = o.getInChildren<ui::Label>(true)) return label->text();
    return std::nullopt;
  };
  h.fill = [](engine::SceneObject& o) -> std::optional<float> {
    if (auto* ring = findImage(o, [](const ui::Image& i) { return i.filled(); })) return ring->fillAmount();
    return std::nullopt;
  };
  h.picture = [](engine::SceneObject& o) -> std::optional<std::string> {
    if (auto* image = findImage(o, [](const ui::Image& i) { return i.picture() != nullptr; }))
      return image->picture()->name();
    return std::nullopt;
  };
  h.playing = [](engine::SceneObject& o) -> std::optional<bool> {
    auto* button = o.getInChildren<SoundButton>(true);
    if (!button) return std::nullopt;
    // A button without a source reads as not playing; only an object without a button gives no
    // value.
    return button->_musicSource && button->_musicSource->isPlaying();
  };
  h.modes = [] {
    auto* player = GameManage::instance();
    if (!player) return std::string("no player");
    // Reads, for example, "loop on spam off".
    return std::string("loop ") + onOff(player->IsLooping_qp()) + " spam " + onOff(player->IsSpamming_qp());
  };
  // Holds a reference, so the audio system must outlive the hooks.
  h.voices = [&audio] { return audio.busyVoices(); };
}

}  // namespace mb::app
