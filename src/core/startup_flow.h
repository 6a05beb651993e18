// StartupFlow: the start-up flow's steps that the popups of the loading scene drive (the language
// picker's next button, the tutorial's last page). The loading scene's controller implements it; it
// exists only while the loading scene does. Main thread only.
#pragma once

#include "core/provided.h"

namespace mb::core {

class StartupFlow {
 public:
  virtual ~StartupFlow() = default;
  // A language was chosen: the after-language flow starts (next frame: tutorial or main scene).
  virtual void OnLanguageSelected() = 0;
  virtual void ActiveTutorial() = 0;
  // Lets the main scene replace the loading scene.
  virtual void ActiveSceneMain() = 0;
};

// The live flow, or null once the main scene has replaced the loading scene.
inline StartupFlow* startupFlow() { return Provided<StartupFlow>::current(); }

}  // namespace mb::core
