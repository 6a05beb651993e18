/*
 * Loads the table, then selects English again so that a failed load also sets currentLanguage.
 */
#include "localization/game_start_controller.h"

#include "localization/custom_localization.h"

namespace mb {

void GameStartController::awake() {
  CustomLocalization::Load();
  CustomLocalization::SetLanguage("", LanguageType::ENGLISH);
}

}  // namespace mb
