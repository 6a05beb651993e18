/*
 * Builds the start-up scene and registers it along with the play scene. The builder creates the
 * service objects first, then the canvas, whose children go in from back to front: background,
 * glows, logo, loading bar, message and popups. A LoadingScene component is the hub: its fields
 * receive the decoration templates, the bar, the message and the three popups. The click sounds
 * come last because they look up popup buttons by path.
 */
#include "scenes/loading/loading_scene_layout.h"

#include "ads/app_native_overlay_ad_manager.h"
#include "ads/gdpr_consent_manager.h"
#include "localization/game_start_controller.h"
#include "platform/store/resources.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "playback/audio_source.h"
#include "playback/btn_sound_effect.h"
#include "scenes/loading/loading_popups.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"
#include "scenes/play/play_scene_layout.h"
#include "services/remote_config.h"
#include "startup/loading_scene.h"
#include "startup/version_check.h"

namespace mb {

namespace {

using scenes::LabelStyle;
namespace theme = scenes::theme;

// A meme picture on a white card that rocks gently; one of these is shown while loading.
engine::Template decoration(const char* picture, float tiltDegrees) {
  // The lambda keeps only the pointer to the picture name, so the string must outlive the
  // template. The calls below pass literals, which do.
  return {std::string("Decoration_") + picture, [picture, tiltDegrees](engine::SceneObject& root) {
            root.rect().size = {420, 420};
            scenes::panel(root, "Card", {400, 400}, {}, Color::rgb(0xffffff), 64);
            auto& image = scenes::node(root, "Picture", {340, 340}).add<ui::Image>();
            image.setPicture(store::resources().load<ui::Picture>(picture));
            image.setPreserveAspect(true);
            image.setInputFilter(ui::InputFilter::Ignore);
            // Starting at the negative tilt makes the swing even about upright: 6 rocks between -6
            // and 6 degrees, while -5 starts at 5 and swings the other way first.
            root.rect().angles.z = -tiltDegrees;
            auto& tweens = tween::Tweens::of(root.engine());
            tweens.rotateZ(root, tiltDegrees, 1.2f).ease(tween::Ease::InOutSine).loops(-1, tween::LoopType::PingPong);
            // Growing takes half as long as a swing, 0.6 against 1.2, so the picture is largest as
            // it passes upright and back to normal size at each end.
            tweens.scale(root, 1.05f, 0.6f).ease(tween::Ease::InOutSine).loops(-1, tween::LoopType::PingPong);
          }};
}

// The app's logo: a yellow badge with a speaker and its sound waves, and the app's name.
void buildLogo(engine::SceneObject& canvas) {
  auto& logo = scenes::node(canvas, "Logo", {900, 560}, {0, 520});
  auto& badge = scenes::panel(logo, "Badge", {320, 320}, {0, 90}, theme::accent, 88);
  constexpr Vec2 kSpeaker{-62, 0};
  scenes::circle(badge.object(), "Speaker", 112, kSpeaker, theme::ink);
  for (int i = 0; i < 2; ++i) {
    // The rings measure 196 and 296 across and share the speaker's centre. The outer one reaches x
    // = -62 + 148 = 86, well inside the badge's edge at 160.
    float diameter = 196.f + 100.f * static_cast<float>(i);
    auto& wave = scenes::node(badge.object(), "Wave" + std::to_string(i + 1), {diameter, diameter}, kSpeaker)
                     .add<ui::Image>(theme::ink);
    wave.setShape(ui::ShapeKind::Ring);
    wave.setRingThickness(20);
    // A quarter-and-a-bit of the ring, turned so it opens to the right.
    wave.setFill(ui::FillSpec{ui::FillMethod::Radial360, ui::FillOrigin::Right, true, 0.26f});
    // A fill of 0.26 is 93.6 degrees of the circle, and 47 is about half of that, so the arc lies
    // evenly above and below the speaker's axis. A different fill needs a new angle.
    wave.object().rect().angles.z = 47;
  }
  auto& title = scenes::label(logo, "Title", {900, 170}, {0, -150}, {120, Color::rgb(0xffffff), true});
  title.shadowColor = {0, 0, 0, 0.35f};
  title.shadowOffset = {0, -8};
  scenes::localized(title).setKey("app_name");
}

void buildLoadingScene(engine::Engine& e) {
  // First, so the store is clean before any other component reads it; then the table, before any label.
  e.create("VersionCheck").add<VersionCheck>();
  e.create("GameStartController").add<GameStartController>();
  e.create("RemoteConfig").add<RemoteConfig>();
  e.create("AppNativeOverlayAdManager").add<AppNativeOverlayAdManager>();
  // The consent flow of each start; its form, where one is needed, comes up over the loading screen.
  e.create("GDPRConsentManager").add<GDPRConsentManager>();

  auto& canvas = e.create("LoadingCanvas");
  canvas.add<ui::Canvas>();
  scenes::stretched(canvas, "Background").add<ui::Image>(theme::background);
  scenes::circle(canvas, "GlowTop", 1500, {0, 700}, theme::glow);
  scenes::circle(canvas, "GlowBottom", 1000, {-380, -900}, theme::glowDeep);
  buildLogo(canvas);

  // The node has no size because it only carries the component; what the component works on is
  // built elsewhere on the canvas and handed over by address.
  auto& controller = scenes::node(canvas, "LoadingScene", {0, 0}).add<LoadingScene>();
  controller.decorationParent = &scenes::node(canvas, "Decorations", {420, 420}, {0, -150});
  controller.loadingDecorations = {decoration("Meme/air_horn", 6), decoration("Meme/bruh", -5),
                                   decoration("Meme/epic_win", 7), decoration("Meme/big_brain", -6)};

  auto& track = scenes::panel(canvas, "ContainerProcess", {720, 40}, {0, -560}, theme::track, 20);
  // The mask clips the 260-wide piece to the 720-wide track, so any part of it beyond the ends is
  // hidden.
  track.object().add<ui::RectMask>();
  controller.ContainerProcess = &track.object();
  auto& piece = scenes::panel(track.object(), "ProcessLoading", {260, 40}, {}, theme::accent, 20);
  controller.ProcessLoading = &piece.object();

  auto& message = scenes::label(canvas, "LoadingText", {900, 90}, {0, -650}, {52, theme::softText, false});
  // The message starts fully transparent; the controller is given the label and so can reveal it.
  message.setAlpha(0);
  controller.loadingText = &message;

  controller.PopupPolicy = &scenes::buildPolicyPopup(canvas);
  controller.PopupLanguageDropDown = &scenes::buildLanguagePicker(canvas);
  controller.PopupTutorial = &scenes::buildTutorial(canvas);

  auto& sounds = scenes::node(canvas, "btnSoundEffect", {0, 0});
  auto& effects = sounds.add<btnSoundEffect>();
  effects.audioSource = &sounds.add<AudioSource>();
  effects.clip = store::resources().loadPinned<audio::Clip>("Sound/click");
  // The paths must match the object names given in the popup builders, which have to run before
  // this loop. A path that finds nothing is skipped without an error, so renaming a button
  // silently leaves it out of the list.
  for (const char* path :
       {"PopupLanguageDropDown/Panel/NextBtn", "PopupPolicy/Panel/IAgreeBtn", "PopupPolicy/Panel/PolicyLinkBtn"})
    if (auto* target = canvas.find(path)) effects.buttons.push_back(target->get<ui::Button>());
}

}  // namespace

// Only the builder function is handed over here; the objects are created when the scene is loaded
// by this name.
void registerLoadingScene(engine::Engine& engine) { engine.registerScene(kStartScene, buildLoadingScene); }

void registerAppScenes(engine::Engine& engine) {
  registerLoadingScene(engine);
  registerPlayScene(engine);
}

}  // namespace mb
