/*
 * Flips a mode flag on the player, reads it back and shows the result through ModeLook, so the
 * look follows the player's value. Without a player a press changes nothing.
 */
#include "playback/playback_controls.h"

#include "playback/game_manage.h"

namespace mb {

void ModeLook::show(bool on) const {
  setActive(onMark, on);
  setActive(offMark, !on);
  if (!buttonImage) return;
  buttonImage->setPicture(on ? pressButton : releaseButton);
  // An unset tint leaves the current colour alone, so a button with only pressTint keeps that tint
  // after release.
  if (const std::optional<Color>& tint = on ? pressTint : releaseTint) buttonImage->setColor(*tint);
}

void loopButton::ToggleLoop() {
  GameManage* player = GameManage::instance();
  if (!player) return;
  player->IsLooping_qp(!player->IsLooping_qp());
  show(player->IsLooping_qp());
}

void spamButton::start() {
  if (GameManage* player = GameManage::instance()) show(player->IsSpamming_qp());
}

void spamButton::Spam() {
  GameManage* player = GameManage::instance();
  if (!player) return;
  player->IsSpamming_qp(!player->IsSpamming_qp());
  show(player->IsSpamming_qp());
}

void StopButton::StopSound() {
  if (GameManage* player = GameManage::instance()) player->StopAllSoundButton();
}

}  // namespace mb
