/*
 * Resolves a meme's paths to a picture and a lazy sound handle, works out its caption, and copies
 * its animation settings to a tile. Loading changes only the run-time handles. The caption for a
 * language falls back to the English one, which in turn falls back to the picture's file name.
 */
#include "catalogue/meme_element.h"

#include <algorithm>

#include "platform/store/resources.h"

namespace mb {

// In the initialiser list the moved names are the parameters, not the members they shadow.
// Captions, savedSound and the run-time handles keep their defaults.
MemeElement::MemeElement(int32_t id, std::string imagePath, std::string text, std::string audioPath,
                         EffectType effectType, float duration, float rotationSpeed, bool isFavourite)
    : id(id),
      imagePath(std::move(imagePath)),
      text(std::move(text)),
      audioPath(std::move(audioPath)),
      effectType(effectType),
      duration(duration),
      rotationSpeed(rotationSpeed),
      isFavourite(isFavourite) {}

void MemeElement::LoadAssets() {
  auto& resources = store::resources();
  if (!imagePath.empty()) image = resources.load<ui::Picture>(imagePath);
  // A "urldownload/" placeholder is looked up too: nothing is packed there, so the handle clears.
  if (!audioPath.empty() && audioPath.find("https://") == std::string::npos)
    clip = resources.lazy<audio::Clip>(audioPath);
}

std::string MemeElement::Caption() const {
  if (!text.empty()) return text;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path serves as
  // the name.
  std::string name = imagePath.substr(imagePath.find_last_of('/') + 1);
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

std::string MemeElement::Caption(const std::string& language) const {
  auto it = captions.find(language);
  // An empty translation counts as a missing one.
  return it != captions.end() && !it->second.empty() ? it->second : Caption();
}

void MemeElement::ApplyEffect(engine::SceneObject& memeObject) const {
  engine::SceneObject* images = memeObject.child("Images");
  // A tile without this child, or whose child lacks the component, is left as it is.
  if (!images) return;
  if (auto* effect = images->get<ImageEffectSettings>()) {
    effect->effectType = effectType;
    effect->duration = duration;
    effect->rotationSpeed = rotationSpeed;
  }
}

}  // namespace mb
