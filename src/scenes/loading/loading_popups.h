// The popups of the loading scene: the policy notice, the language picker and the tutorial pager.
// Each is built inactive under the scene's canvas. Main thread, inside the scene builder.
#pragma once

#include "localization/popup_language_drop_down.h"
#include "platform/engine/engine.h"

namespace mb::scenes {

engine::SceneObject& buildPolicyPopup(engine::SceneObject& canvas);
PopupLanguageDropDown& buildLanguagePicker(engine::SceneObject& canvas);
engine::SceneObject& buildTutorial(engine::SceneObject& canvas);

}  // namespace mb::scenes
