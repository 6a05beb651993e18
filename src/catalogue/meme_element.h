// MemeElement: one meme of the catalogue; EffectType: the animation of its picture.
// Main thread only (LoadAssets goes through the shared resource cache).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/audio/clip.h"
#include "platform/engine/object.h"
#include "platform/store/resources.h"
#include "platform/ui/picture.h"

namespace mb {

// Stored as its integer value.
enum class EffectType : int32_t {
  ScaleBounce = 0,
  RotateZ = 1,
  RotateY = 2,
  MoveY = 3,
  ShakeRotationZ = 4,
  None = 5,
  ScaleSmallBounce = 6,
};

// The animation settings a tile's picture component takes from its meme. The picture-effect component
// derives from this, so ApplyEffect and the tile's sound button can reach it without knowing the
// component itself.
struct ImageEffectSettings {
  virtual ~ImageEffectSettings() = default;
  // Plays the animation once.
  virtual void TriggerEffect() {}
  EffectType effectType = EffectType::None;
  float duration = 0;       // seconds
  float rotationSpeed = 0;  // degrees per second
};

struct MemeElement {
  int32_t id = 0;         // position in the list; the grid renumbers it
  std::string imagePath;  // built-in picture, no extension; empty for a text tile
  std::string text;       // caption of a text tile
  // The caption in other languages, by the language table's column name ("French"); optional.
  std::map<std::string, std::string> captions;
  std::string audioPath;  // built-in sound, or a web address ("https://..." or "urldownload/...")
  EffectType effectType = EffectType::ScaleBounce;
  float duration = 0;
  float rotationSpeed = 0;
  bool isFavourite = false;
  bool savedSound = false;
  ui::PictureRef image;  // run time only, never stored
  // Run time only, never stored. Decoded when first used (get()), and only while the clip cache keeps it.
  store::Lazy<audio::Clip> clip;

  MemeElement() = default;
  MemeElement(int32_t id, std::string imagePath, std::string text, std::string audioPath, EffectType effectType,
              float duration, float rotationSpeed, bool isFavourite);

  // Loads `image` and finds `clip` in the built-in resources (the clip decodes when first used). An
  // empty path, and the clip of a web sound, keep their handle; a path with nothing behind it clears it.
  void LoadAssets();

  // The English caption: `text`, or for a picture tile without one its picture's name ("Meme/air_horn"
  // reads "air horn").
  std::string Caption() const;
  // The caption in `language` (a column name), else the English one.
  std::string Caption(const std::string& language) const;

  // Copies the animation settings into the picture component of the tile's "Images" child, if any.
  void ApplyEffect(engine::SceneObject& memeObject) const;
};

}  // namespace mb
