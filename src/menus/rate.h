// Rate: the five-star rating popup of the main scene. Any rating is remembered under "has_rated"; five
// stars also open the app's store page and mark the run as rated, after which the hub's review button
// does nothing. Opened by the hub (its review button, and the automatic prompts that go through it).
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

namespace mb {

class Rate : public engine::Component {
 public:
  static constexpr const char* HAS_RATED_KEY = "has_rated";  // int, 1 once any rating was given

  std::vector<engine::Ref<ui::Image>> stars;  // from the first star
  ui::PictureRef defSao, selectSao;
  // Tints that go with the two star pictures, so a star reads without artwork.
  Color defTint = Color::rgb(0xd8cdf0), selectTint = Color::rgb(0xffc107);
  engine::Ref<engine::SceneObject> RatePanel;
  int currentRating = 0;

  // From the star buttons, with their number 1 to 5.
  void Rating(int rating);
  void ShowRate();
  void HideRate();
  void OnCloseButtonClicked() { HideRate(); }
  void HideRateNoAds();
  static bool ShouldShowRatePanel();

 private:
  static void OpenStore();
  static void MarkAsRated();
};

}  // namespace mb
