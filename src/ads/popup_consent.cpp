#include "ads/popup_consent.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace mb {

void PopupConsent::Answer(sdk::consent::Decision decision) {
  if (!chosen) return;  // a second tap in the same frame
  auto answer = std::move(chosen);
  chosen = nullptr;
  engine::SceneObject* root = &object();
  while (root->parent()) root = root->parent();
  engine().destroy(*root);
  answer(decision);
}

}  // namespace mb
