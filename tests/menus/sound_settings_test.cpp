// The sound rows of the settings popup on the real "PlayScene", over sound settings on the null device
// and a scripted sound server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/services.h"
#include "localization/localization_text.h"
#include "menus/hub_world.h"
#include "menus/setting_manager.h"
#include "platform/audio/system.h"
#include "platform/store/prefs.h"
#include "playback/scripted_mic.h"
#include "playback/sound_output.h"
#include "rewards/daily_bonus_calendar.h"
#include "support/null_device.h"

namespace mb {
namespace {

using testing::HubWorld;

// The sound system is declared first and so outlives everything that plays through it.
struct SoundSettings : ::testing::Test {
  audio::System audio{testing::nullDevice()};
  testing::ScriptedServer server;
  std::unique_ptr<SoundOutput> output;
  std::unique_ptr<core::ServiceScope> services;
  std::unique_ptr<HubWorld> world;

  // A method the tests call themselves, and not SetUp, so that a test can change the scripted
  // server before anything reads it.
  void open() {
    world = std::make_unique<HubWorld>();  // the preference store first: the settings read it
    output = std::make_unique<SoundOutput>(audio, std::make_unique<testing::ScriptedMic>(server));
    // Installed over the world's own services and before boot, so the hub starts with this sound
    // system and output in place.
    services = std::make_unique<core::ServiceScope>(core::servicesWith({.audio = &audio, .output = output.get()}));
    store::prefs().setInt("COUNTDAY", 0);
    store::prefs().setInt("DAY1", 2);
    store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
    world->boot();
    world->settle();
    world->hub().OnSettingBtnClick();
    world->settle();
  }
  // Spelled out because the order matters and the members alone would not give it: destroyed in
  // reverse of their declaration, the world would go before the services laid over it.
  void TearDown() override {
    services.reset();  // before the world's own scope, which it was installed over
    world.reset();     // the engine and its sources go before the sound settings and the device
    output.reset();
  }
  // A missing object gives a readable marker, so a wrong path fails the comparison instead of
  // crashing the test.
  std::string shown(const std::string& path) const {
    engine::SceneObject* o = world->engine.find(path);
    return o ? o->get<ui::Label>()->text() : "<missing>";
  }
  // Gives the text's key and not its words, so the expectations hold in any language. An object
  // without a localized text counts as missing too.
  std::string key(const std::string& path) const {
    engine::SceneObject* o = world->engine.find(path);
    auto* text = o ? o->get<LocalizationText>() : nullptr;
    return text ? text->key : "<missing>";
  }
  SettingManager& settings() const { return *world->hub().PopupSetting->get<SettingManager>(); }
};

TEST_F(SoundSettings, VolumeSliderAndSwitchesChangeTheKeptSettings) {
  open();
  ASSERT_NE(settings().VolumeSlider, nullptr);
  EXPECT_EQ(settings().VolumeSlider->value(), 1.0f);
  settings().VolumeSlider->setValue(0.5f);
  EXPECT_EQ(store::prefs().getFloat("SoundVolume"), 0.5f);
  // The store keeps the slider's position, while the device gets a lower gain: 0.5 becomes 0.5 *
  // 0.5 = 0.25.
  EXPECT_EQ(audio.volume(), 0.25f);

  EXPECT_EQ(key("**/PopupSetting/**/EvenLoudnessBtn/State"), "settings_on");
  world->tap("**/PopupSetting/**/EvenLoudnessBtn");
  EXPECT_FALSE(output->evenLoudness());
  EXPECT_EQ(key("**/PopupSetting/**/EvenLoudnessBtn/State"), "settings_off");

  world->tap("**/PopupSetting/**/MicrophoneBtn");
  EXPECT_TRUE(server.enabled);
  EXPECT_EQ(key("**/PopupSetting/**/MicrophoneBtn/State"), "settings_on");
  // Switched on while the microphone is on; the microphone is then switched off again to show that
  // the server is told both ways.
  world->tap("**/PopupSetting/**/PassThroughBtn");
  EXPECT_TRUE(server.passThrough);
  world->tap("**/PopupSetting/**/MicrophoneBtn");
  EXPECT_FALSE(server.enabled);
  // The reason line is for switches that cannot be used, so it stays hidden while a server is
  // there.
  EXPECT_FALSE(world->active("**/PopupSetting/**/MicrophoneBtnRow/Reason"));
}

TEST_F(SoundSettings, ChoiceRowsStepThroughTheirValues) {
  open();
  EXPECT_EQ(shown("**/PopupSetting/**/LoudnessTargetBtn/State"), "-16 LUFS");
  // Four taps go once round the list and end on the value the row began with, which shows that the
  // last choice wraps to the first.
  for (const char* next : {"-14 LUFS", "-23 LUFS", "-18 LUFS", "-16 LUFS"}) {
    world->tap("**/PopupSetting/**/LoudnessTargetBtn");
    EXPECT_EQ(shown("**/PopupSetting/**/LoudnessTargetBtn/State"), next);
  }
  // The row's text and the stored number have to agree after the full round.
  EXPECT_EQ(store::prefs().getFloat("LoudnessTarget"), -16.0f);

  EXPECT_EQ(shown("**/PopupSetting/**/OutputDeviceBtn/State"), "Default");
  world->tap("**/PopupSetting/**/OutputDeviceBtn");  // the null device lists no others
  EXPECT_EQ(shown("**/PopupSetting/**/OutputDeviceBtn/State"), "Default");
  EXPECT_EQ(output->outputDevice(), "");
}

TEST_F(SoundSettings, WithoutASoundServerTheMicrophoneSwitchesSayWhy) {
  // Set before open(), since the sound output is built over this server there.
  server.available = false;
  open();
  for (const std::string name : {"MicrophoneBtn", "PassThroughBtn"}) {
    EXPECT_FALSE(world->engine.find("**/PopupSetting/**/" + name)->get<ui::Button>()->interactable()) << name;
    EXPECT_EQ(key("**/PopupSetting/**/" + name + "/State"), "settings_unavailable");
    // The reason sits in the row beside the button, so it is looked up under the button's name
    // with "Row" added.
    EXPECT_TRUE(world->active("**/PopupSetting/**/" + name + "Row/Reason")) << name;
    EXPECT_EQ(key("**/PopupSetting/**/" + name + "Row/Reason"), "settings_mic_no_server");
  }
  // Loudness is evened without the sound server, so its switch must stay usable when the
  // microphone ones are not.
  EXPECT_TRUE(settings().EvenLoudnessBtn->interactable());
}

// Uses the plain world with no sound output installed. The settings open through the hub's method
// and not by a tap, so it does not matter that the daily bonus has not been marked as taken.
TEST(SoundSettingsWithoutOutput, SoundRowsShowAsUnavailable) {
  HubWorld world;
  world.boot();
  world.settle();
  world.hub().OnSettingBtnClick();
  world.settle();
  SettingManager& settings = *world.hub().PopupSetting->get<SettingManager>();
  // The list type is written out because the members point to different widget classes, from which
  // a bare braced list could not deduce a common one.
  for (ui::Widget* row : std::initializer_list<ui::Widget*>{settings.VolumeSlider, settings.EvenLoudnessBtn,
                                                            settings.OutputDeviceBtn, settings.MicrophoneBtn})
    EXPECT_FALSE(row->interactable()) << row->object().name();
}

}  // namespace
}  // namespace mb
