// PopupLanguageDropDown: the language picker, one button per language and a next button. A tap
// applies its language at once (every live label redraws) and moves the highlight; nothing is stored,
// the choice lasts for the run. Shown in the loading scene before the tutorial and from the main menu.
// Main thread only.
#pragma once

#include <vector>

#include "localization/language_type.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace mb {

// The look of a language button's background: chosen or not.
struct LanguageButtonLook {
  ui::PictureRef picture;  // none: a plain shape in `color`
  Color color;
};

struct LanguageButton {
  LanguageType language = LanguageType::ENGLISH;
  engine::Ref<ui::Button> button;
  engine::Ref<ui::Image> background;  // may be absent
};

class PopupLanguageDropDown : public engine::Component {
 public:
  std::vector<LanguageButton> languageButtons;
  LanguageButtonLook LangugeActive;
  LanguageButtonLook LangueDeactive;
  int currentIndex = 0;

  // Right after the popup is shown: hides the mediation banner and shows an ad in its place.
  void OnInit();
  void SelectLanguage(LanguageType language);
  // Marks the button of `language` as the chosen one (the picker opened from the menu shows the
  // language in use).
  void ShowChosen(LanguageType language);
  // The next button; isFirstGame has no effect.
  void OnNextBtnClick(bool isFirstGame);

 protected:
  void start() override;
  void onDisable() override;
};

}  // namespace mb
