// DayButton: one day of the daily bonus calendar. The popup lays it out with Init; a tap on the day that
// is claimable now claims it: its coins fly to the hub's counter and are credited as they land.
//
// Looks by state: upcoming (0) plain; claimable (1) title on Active and the shine on; claimed (2) the
// Checked mark and the title on Active; past (-1) the OffBonus overlay, and no tap handler. Day 7 wears
// the popup's day-7 background once it is reached.
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace mb {

// A picture and the tint that goes with it, so a look reads without artwork.
struct DayLook {
  ui::PictureRef picture;
  Color tint;
};

class DayButton : public engine::Component {
 public:
  engine::Ref<ui::Image> TitleImg;  // may be absent
  engine::Ref<ui::Label> CoinTxt;   // the day's amount, authored as a decimal number
  engine::Ref<engine::SceneObject> CoinImg;
  DayLook Active;
  engine::Ref<engine::SceneObject> OffBonus;
  engine::Ref<engine::SceneObject> Checked;
  int _state = 0;
  int _dayI = 0;

  void Init(int state, int i, const DayLook& day7Active);
  // The tap handler.
  void OnChecked();
  // Shows the check mark and puts Active on the title.
  void SetActive();
  // The amount on CoinTxt; 0 when it is no decimal number.
  int GetCoin() const;

 private:
  void showTitleActive();
  void setShine(bool on);
};

}  // namespace mb
