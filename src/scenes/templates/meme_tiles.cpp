/*
 * Describes the tiles, page number and key badge as templates: a name paired with a function that
 * fills an empty root object, so no scene object is made until a template is used. The picture and
 * text tiles share one base and one press handler and differ in what they show in the middle. The
 * "don't touch" tile has its own component and no sound. Decorative parts laid over a button
 * mostly ignore input, so that a press on them reaches the button beneath.
 */
#include "scenes/templates/meme_tiles.h"

#include "ads/interstitial_ad_manager_for_15s.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "playback/audio_source.h"
#include "playback/sound_button.h"
#include "scenes/loading/scene_kit.h"
#include "soundboard/image_effect.h"

namespace mb::scenes {

namespace {

const Color kTileCard = Color::rgb(0x2d1b57);
const Color kTileEdge = Color::rgb(0x7c4dff);
const Color kRing = Color::rgb(0xffd400);
const Color kCaption = Color::rgb(0xfff8e7);
const Color kActionChip = Color::rgb(0x1b1035, 0.75f);
const Color kWarning = Color::rgb(0xffcc00);
const Color kWarningStripe = Color::rgb(0x1b1035);

// The button gets no listener and is not returned, so code that wires it has to find it in the
// tile's tree. The glyph ignores input, or it would catch presses meant for the chip.
void actionButton(engine::SceneObject& row, const char* name, float x, const char* glyph) {
  auto& chip = circle(row, name, 60, {x, 0}, kActionChip);
  chip.object().add<ui::Button>();
  auto& mark = label(chip.object(), "Glyph", {60, 60}, {0, 2}, {34, Color::rgb(0xffffff), true});
  mark.setText(glyph);
  mark.setInputFilter(ui::InputFilter::Ignore);
}

// Card, progress ring, the sound on its own source, and the row of tile actions.
SoundButton& tileBase(engine::SceneObject& root) {
  root.rect().size = kTileSize;
  auto& card = root.add<ui::Image>(kTileCard);
  card.setCornerRadius(40);
  auto& edge = panel(root, "Edge", kTileSize, {}, kTileEdge, 40);
  edge.setInputFilter(ui::InputFilter::Ignore);
  // Laid over Edge and 10 smaller both ways, so 5 of the edge colour stays visible on each side as
  // a border.
  auto& inner = panel(root, "Inner", {kTileSize.x - 10, kTileSize.y - 10}, {}, kTileCard, 36);
  inner.setInputFilter(ui::InputFilter::Ignore);
  root.add<ui::Button>();
  root.add<AudioSource>();
  auto& sound = root.add<SoundButton>();
  auto& ring = circle(root, "ProcessSound", 168, {0, 30}, kRing);
  ring.setShape(ui::ShapeKind::Ring);
  ring.setRingThickness(10);
  ring.setFill(ui::FillSpec{});
  // With a fill amount of 0 nothing of the ring shows until the sound's progress raises it through
  // ProcessSound.
  ring.setFillAmount(0);
  ring.setInputFilter(ui::InputFilter::Ignore);
  sound.ProcessSound = &ring;
  return sound;
}

void funButtons(engine::SceneObject& root) {
  // The row's centre is 38 above the tile's bottom edge; at 64 high it ends 6 short of that edge.
  // The chips are 60 wide and 95 apart, so 35 lies between neighbours.
  auto& row = node(root, "FunBtn", {kTileSize.x - 20, 64}, {0, -kTileSize.y / 2 + 38});
  actionButton(row, "FavouriteButton", -95, "\u2665");
  actionButton(row, "DownloadBtn", 0, "\u2193");
  actionButton(row, "SetRingtone", 95, "\u266a");
}

// The row of tile actions, and the press on the tile that plays its sound.
void funButtonsAndPress(engine::SceneObject& root, SoundButton& sound) {
  funButtons(root);
  // Needs tileBase to have run, since that adds the button fetched here. Capturing `sound` by
  // reference works because it sits on the same root as the button.
  root.get<ui::Button>()->addClickListener([&sound] {
    sound.StartSound();
    sound.PlaySounnd();
    sound.Vibrate();
  });
}

}  // namespace

engine::Template pictureTileTemplate() {
  return {"PictureTile", [](engine::SceneObject& root) {
            auto& sound = tileBase(root);
            // Centred on (0, 30) like the progress ring, and 140 wide against the ring's 168, so
            // the ring shows to the left and right of the picture.
            auto& images = node(root, "Images", {140, 130}, {0, 30});
            auto& picture = images.add<ui::Image>();
            picture.setPreserveAspect(true);
            picture.setInputFilter(ui::InputFilter::Ignore);
            sound.targetEffect = &images.add<ImageEffect>();
            funButtonsAndPress(root, sound);
          }};
}

engine::Template textTileTemplate() {
  return {"TextTile", [](engine::SceneObject& root) {
            auto& sound = tileBase(root);
            // The caption takes the place of the picture. This tile has no ImageEffect and leaves
            // targetEffect unset, so code that uses targetEffect has to allow for that.
            auto& caption = richLabel(root, "Caption", {280, 130}, {0, 30}, {38, kCaption, true});
            caption.setInputFilter(ui::InputFilter::Ignore);
            funButtonsAndPress(root, sound);
          }};
}

engine::Template dontTouchTileTemplate() {
  return {"DontTouchTile", [](engine::SceneObject& root) {
            root.rect().size = kTileSize;
            auto& card = root.add<ui::Image>(kWarning);
            card.setCornerRadius(40);
            root.add<ui::Button>();
            root.add<DontTouchShowAds>();
            for (int i = -1; i <= 1; ++i) {
              // The three stripes lie at y 66, 84 and 102; each is 12 high, so 6 of the card shows
              // between them.
              auto& stripe = panel(root, "Stripe", {kTileSize.x - 40, 12}, {0, 84.f + 18.f * i}, kWarningStripe, 6);
              stripe.setInputFilter(ui::InputFilter::Ignore);
            }
            label(root, "Warning", {300, 80}, {0, 20}, {60, kWarningStripe, true}).setText("!!!");
            localized(label(root, "Caption", {300, 60}, {0, -32}, {34, kWarningStripe, true})).setKey("dont_touch");
            auto& like = circle(root, "LikeButton", 60, {kTileSize.x / 2 - 44, -kTileSize.y / 2 + 40}, kActionChip);
            like.object().add<ui::Button>();
            auto& heart = label(like.object(), "Glyph", {60, 60}, {0, 2}, {34, Color::rgb(0xffffff), true});
            heart.setText("\u2665");
            heart.setInputFilter(ui::InputFilter::Ignore);
          }};
}

engine::Template pageNumberTemplate() {
  return {"PageNumber", [](engine::SceneObject& root) {
            // The pager's kPageButton must equal this width: it places page n at (n - 1) * (96 +
            // 8), so a different size here would shift the numbers away from where the row
            // scrolls.
            root.rect().size = {96, 96};
            auto& chip = root.add<ui::Image>(Color::rgb(0x3b2766));
            chip.setShape(ui::ShapeKind::Ellipse);
            root.add<ui::Button>();
            richLabel(root, "Number", {96, 96}, {0, 0}, {44, Color::rgb(0xffffff), true})
                .setInputFilter(ui::InputFilter::Ignore);
          }};
}

engine::Template keyHintTemplate() {
  return {"KeyHint", [](engine::SceneObject& root) {
            root.rect().size = {64, 64};
            // The centre is 44 in from the left and top edges of a tile, which leaves 12 between
            // the 64 wide badge and each edge. The badge ignores input, so it does not block the
            // tile's corner.
            root.rect().position = {-kTileSize.x / 2 + 44, kTileSize.y / 2 - 44};
            auto& badge = root.add<ui::Image>(kRing);
            badge.setCornerRadius(16);
            badge.setInputFilter(ui::InputFilter::Ignore);
            label(root, "Key", {64, 64}, {0, 2}, {40, kTileCard, true}).setText("");
          }};
}

}  // namespace mb::scenes
