// Default ringtone, notification and alarm sounds: the phone's media-store path through the scripted
// bridge, and the desktop's sound theme in a temp data home with a scripted gsettings.
#include <gtest/gtest.h>

#include <optional>

#include "core/installed.h"
#include "platform/os/os.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/os/system_sounds.h"
#include "platform/store/files.h"
#include "playback/sound_world.h"
#include "storage/save_sound_optimize.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

// onPhone installs phone as the backend in use, and tests go on scripting phone after the fixture
// is built. Members are destroyed in reverse order, so phone has to stay declared before onPhone
// to outlive it.
struct PhoneSounds : ::testing::Test {
  testing::SoundFolders folders;
  os::ScriptedPhoneBridge phone;
  testing::InstalledBackend onPhone{phone};
};

// The permission is checked before anything is registered: the refused call returns false with no
// audio insert and only asks for the settings screen. The package URI makes that screen open for
// this app.
TEST_F(PhoneSounds, WithoutThePermissionTheSettingsScreenOpensAndNothingIsSet) {
  EXPECT_FALSE(SaveSoundOptimize::CheckAndRequestWriteSettingsPermission("/d/Sound/abc.wav", true, false, false));
  ASSERT_EQ(phone.activityStarts.size(), 1u);
  const os::Intent& intent = phone.activityStarts[0];
  EXPECT_EQ(intent.action, "android.settings.action.MANAGE_WRITE_SETTINGS");
  EXPECT_EQ(intent.data, "package:com.memeboard.soundboard");
  EXPECT_EQ(intent.categories, std::vector<std::string>{"android.intent.category.DEFAULT"});
  EXPECT_TRUE(phone.audioInserts.empty());
  EXPECT_TRUE(folders.logged("Vui lòng cấp quyền WRITE_SETTINGS trong màn hình cài đặt hệ thống"));

  phone.canWriteSettings = true;  // granted on that screen; the next tap sets it
  EXPECT_TRUE(SaveSoundOptimize::CheckAndRequestWriteSettingsPermission("/d/Sound/abc.wav", true, false, false));
  EXPECT_TRUE(folders.logged("Đã có quyền WRITE_SETTINGS"));
  // Still one start in total, so the second call did not ask for the screen again.
  EXPECT_EQ(phone.activityStarts.size(), 1u);
}

struct FlagCase {
  bool ringtone, notification, alarm;
  std::optional<int> type;  // the default set, none when nothing is
};

class PhoneFlags : public PhoneSounds, public ::testing::WithParamInterface<FlagCase> {};

// Registering the file and choosing the default are separate steps. For the row false, true, true
// the media entry keeps both its notification and its alarm flag, yet a single default is set, for
// notification.
TEST_P(PhoneFlags, RegistersTheFileAndSetsOnlyTheFirstKind) {
  const FlagCase& c = GetParam();
  EXPECT_EQ(SaveSoundOptimize::SetRingtoneFromWAV("/d/Sound/abc.wav", c.ringtone, c.notification, c.alarm),
            c.type.has_value());
  ASSERT_EQ(phone.audioInserts.size(), 1u) << "registered even when no kind is asked for";
  EXPECT_EQ(phone.audioInserts[0],
            (os::AudioEntry{"/d/Sound/abc.wav", "abc", "audio/x-wav", c.ringtone, c.notification, c.alarm}));
  if (c.type) {
    ASSERT_EQ(phone.defaultSounds.size(), 1u);
    EXPECT_EQ(phone.defaultSounds[0].first, *c.type);
  } else {
    EXPECT_TRUE(phone.defaultSounds.empty());
  }
}

// The rows with two flags fix the precedence: notification wins over alarm, and ringtone wins over
// alarm.
INSTANTIATE_TEST_SUITE_P(Flags, PhoneFlags,
                         ::testing::Values(FlagCase{true, false, false, os::kRingtoneTypeRingtone},
                                           FlagCase{false, true, false, os::kRingtoneTypeNotification},
                                           FlagCase{false, false, true, os::kRingtoneTypeAlarm},
                                           FlagCase{false, true, true, os::kRingtoneTypeNotification},
                                           FlagCase{true, false, true, os::kRingtoneTypeRingtone},
                                           FlagCase{false, false, false, std::nullopt}));

TEST_F(PhoneSounds, FailuresAreLoggedAndReportFalse) {
  // An empty URI plays the part of a failed insert, and no default may be set from it.
  phone.mediaStoreUri.clear();
  EXPECT_FALSE(SaveSoundOptimize::SetRingtoneFromWAV("/d/a.wav", true, false, false));
  EXPECT_TRUE(phone.defaultSounds.empty());

  // Now the insert gives a URI and the later step fails, so the bridge's error text has to reach
  // the log.
  phone.mediaStoreUri = "content://media/external/audio/media/7";
  phone.defaultSoundFailure = "java.lang.SecurityException: not allowed";
  EXPECT_FALSE(SaveSoundOptimize::SetRingtoneFromWAV("/d/a.wav", true, false, false));
  EXPECT_TRUE(folders.logged("Lỗi chi tiết: java.lang.SecurityException: not allowed"));
}

// gsettings with the one key, printing and storing GVariant texts.
struct FakeGsettings {
  // Kept with its single quotes, as gsettings prints strings; the code under test has to strip
  // them when reading and add them when writing.
  std::string themeName = "'Adwaita'";
  // The sizes include the program name: get has program, verb, schema and key, which makes 4, and
  // set adds the value as argv[4]. Other commands get an error back.
  store::Result<std::string> operator()(const Argv& argv) {
    if (argv.size() == 4 && argv[1] == "get") return themeName + "\n";
    if (argv.size() == 5 && argv[1] == "set") {
      themeName = argv[4];
      return std::string();
    }
    return store::Error{"gsettings exited with 1"};
  }
};

struct DesktopSounds : ::testing::Test {
  testing::SoundFolders folders;
  testing::TempDir home;
  FakeGsettings gsettings;
  fs::path wav = folders.dataDir() / "Sound" / "bruh.wav";

  DesktopSounds() {
    // The lambda goes through this so that a set command changes the gsettings member the tests
    // read; storing the functor itself would change a copy and leave that member as it was.
    os::setDesktopSoundTheme({home.path(), "memeboard", [this](const Argv& argv) { return gsettings(argv); }});
    EXPECT_TRUE(store::files::createDirectories(wav.parent_path()).ok());
    EXPECT_TRUE(store::files::writeText(wav, "RIFF....WAVEfmt bruh").ok());
  }
  fs::path stereo(const char* file) const { return home.path() / "sounds/memeboard/stereo" / file; }
};

TEST_F(DesktopSounds, EachKindWritesItsThemeFileAndTheDesktopUsesTheTheme) {
  EXPECT_TRUE(SaveSoundOptimize::CanWriteSystemSettings());
  EXPECT_TRUE(SaveSoundOptimize::CheckAndRequestWriteSettingsPermission(wav.string(), true, false, false));
  EXPECT_TRUE(SaveSoundOptimize::CheckAndRequestWriteSettingsPermission(wav.string(), false, true, false));
  EXPECT_TRUE(SaveSoundOptimize::CheckAndRequestWriteSettingsPermission(wav.string(), false, false, true));
  // The source text is no real WAV, so equality here shows that the theme files are plain copies
  // of it.
  for (const char* file : {"phone-incoming-call.wav", "message-new-instant.wav", "alarm-clock-elapsed.wav"})
    EXPECT_EQ(store::files::readText(stereo(file)).valueOr(""), "RIFF....WAVEfmt bruh") << file;
  // Three sets have run by now. The second and third find 'memeboard' as the current theme, and
  // the index must still inherit from Adwaita, the theme in use before, rather than from itself.
  EXPECT_NE(store::files::readText(home.path() / "sounds/memeboard/index.theme").valueOr("").find("Inherits=Adwaita"),
            std::string::npos);
  EXPECT_EQ(gsettings.themeName, "'memeboard'");
  EXPECT_TRUE(SaveSoundOptimize::DesktopSoundThemeInUse());
  EXPECT_TRUE(folders.logged("Set notification thành công! URI: file://" + stereo("message-new-instant.wav").string()));
}

TEST_F(DesktopSounds, TwoFlagsApplyOnlyTheFirst) {
  EXPECT_TRUE(SaveSoundOptimize::SetRingtoneFromWAV(wav.string(), false, true, true));
  EXPECT_TRUE(fs::exists(stereo("message-new-instant.wav")));
  EXPECT_FALSE(fs::exists(stereo("alarm-clock-elapsed.wav")));
  EXPECT_FALSE(SaveSoundOptimize::SetRingtoneFromWAV(wav.string(), false, false, false));
}

TEST_F(DesktopSounds, RestorePutsThePreviousThemeBack) {
  EXPECT_FALSE(SaveSoundOptimize::RestorePreviousSoundTheme().has_value()) << "nothing of ours in use yet";
  ASSERT_TRUE(SaveSoundOptimize::SetRingtoneFromWAV(wav.string(), true, false, false));
  // The name comes back without quotes, while the value stored again through gsettings has them.
  EXPECT_EQ(SaveSoundOptimize::RestorePreviousSoundTheme(), "Adwaita");
  EXPECT_EQ(gsettings.themeName, "'Adwaita'");
  EXPECT_FALSE(SaveSoundOptimize::DesktopSoundThemeInUse());
}

TEST_F(DesktopSounds, AMissingFileSetsNothing) {
  EXPECT_FALSE(SaveSoundOptimize::SetRingtoneFromWAV((folders.dataDir() / "gone.wav").string(), true, false, false));
  // A missing source has to be noticed before the theme is touched: no folder is created and the
  // theme setting keeps its value.
  EXPECT_FALSE(fs::exists(home.path() / "sounds"));
  EXPECT_EQ(gsettings.themeName, "'Adwaita'");
}

}  // namespace
}  // namespace mb
