/*
 * Checks how a chosen wave file becomes a system sound of the desktop. SoundTheme copies it into a
 * theme folder of its own, writes an index that inherits the theme used before, and switches the
 * session with gsettings. That program is replaced by a fake which keeps the theme name between
 * calls, so a set followed by another set or a restore behaves as one session.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/os/desktop/sound_theme.h"
#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::os {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Argv = std::vector<std::string>;

// gsettings with one key: prints and stores GVariant texts as the real one does.
struct FakeGsettings {
  // Kept with its single quotes, as gsettings prints a string, so the code under test has to strip
  // them when reading and add them when writing.
  std::optional<std::string> themeName = "'Yaru'";  // none: the desktop has no such key
  std::vector<Argv> calls;

  store::Result<std::string> operator()(const Argv& argv) {
    calls.push_back(argv);
    if (!themeName) return store::Error{"gsettings exited with 1: No such schema"};
    // The real program ends its output with a newline, which must not become part of the theme
    // name. A get has four arguments; a set has the new value as a fifth.
    if (argv.size() == 4 && argv[1] == "get") return *themeName + "\n";
    if (argv.size() == 5 && argv[1] == "set") {
      // Stored just as it was passed, so a value sent without quotes would show up in the next
      // get.
      themeName = argv[4];
      return std::string();
    }
    return store::Error{"gsettings exited with 1: bad call"};
  }
};

const Argv kGet{"gsettings", "get", "org.gnome.desktop.sound", "theme-name"};
Argv setTo(const std::string& theme) { return {"gsettings", "set", "org.gnome.desktop.sound", "theme-name", theme}; }

struct SoundThemeTest : ::testing::Test {
  testing::TempDir home;
  testing::TempDir files;
  FakeGsettings gsettings;
  // The function calls the fixture's own gsettings and not a copy, so tests can change its theme
  // name and read its calls. It comes after home because it uses that path while being built.
  SoundTheme theme{{home.path(), "memeboard", [this](const Argv& argv) { return gsettings(argv); }}};

  // The default body has RIFF at the start and WAVE at byte 8, the marks of a wave file.
  std::filesystem::path wav(const std::string& name, const std::string& body = "RIFF....WAVEfmt data") {
    std::filesystem::path path = files / name;
    EXPECT_TRUE(store::files::writeText(path, body).ok());
    return path;
  }
  std::string text(const std::filesystem::path& path) { return store::files::readText(path).valueOr("<missing>"); }
  std::filesystem::path stereo() const { return home.path() / "sounds" / "memeboard" / "stereo"; }
};

struct KindCase {
  SystemSoundKind kind;
  const char* file;
};

class EachKind : public SoundThemeTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EachKind, CopiesTheFileUnderItsSoundNameAndSwitchesTheSession) {
  const std::filesystem::path source = wav("air horn.wav");
  store::Result<SoundThemeChange> change = theme.set(source, GetParam().kind);
  ASSERT_TRUE(change.ok()) << change.error();

  EXPECT_EQ(change->file, stereo() / GetParam().file);
  EXPECT_EQ(text(change->file), text(source));
  // It has to be a real copy, so the sound stays when the source file is moved or deleted.
  EXPECT_FALSE(std::filesystem::is_symlink(change->file));
  EXPECT_EQ(text(home.path() / "sounds/memeboard/index.theme"),
            "[Sound Theme]\nName=memeboard\nComment=Sounds chosen in memeboard\nInherits=Yaru\n"
            "Directories=stereo\n\n[stereo]\nOutputProfile=stereo\n");
  EXPECT_EQ(change->inherits, "Yaru");
  EXPECT_TRUE(change->switched);
  // The old name is read before the switch; afterwards gsettings would give only our own name, and
  // the theme to inherit would be lost.
  EXPECT_THAT(gsettings.calls, ElementsAre(kGet, setTo("'memeboard'")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachKind,
                         ::testing::Values(KindCase{SystemSoundKind::Ringtone, "phone-incoming-call.wav"},
                                           KindCase{SystemSoundKind::Notification, "message-new-instant.wav"},
                                           KindCase{SystemSoundKind::Alarm, "alarm-clock-elapsed.wav"}));

TEST_F(SoundThemeTest, ASecondSetKeepsInheritingTheThemeFromBefore) {
  ASSERT_TRUE(theme.set(wav("a.wav"), SystemSoundKind::Ringtone).ok());
  // By now gsettings answers with our own theme. Inheriting that would make the theme its own
  // parent, so Yaru has to be remembered from the first set.
  store::Result<SoundThemeChange> again = theme.set(wav("b.wav", "RIFF....WAVEb"), SystemSoundKind::Notification);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->inherits, "Yaru");
  EXPECT_TRUE(again->switched);
  EXPECT_THAT(text(home.path() / "sounds/memeboard/index.theme"), HasSubstr("Inherits=Yaru\n"));
  // Setting one kind leaves the sound chosen earlier for another kind in place.
  EXPECT_TRUE(std::filesystem::exists(stereo() / "phone-incoming-call.wav"));
  EXPECT_EQ(gsettings.calls.size(), 3u);  // get, set, get: already in use, not set again
}

TEST_F(SoundThemeTest, RestorePutsThePreviousThemeBack) {
  EXPECT_FALSE(theme.restore().ok());  // nothing of ours in use yet
  ASSERT_TRUE(theme.set(wav("a.wav"), SystemSoundKind::Alarm).ok());
  EXPECT_TRUE(theme.active());

  store::Result<std::string> restored = theme.restore();
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(*restored, "Yaru");
  EXPECT_EQ(gsettings.themeName, "'Yaru'");
  EXPECT_FALSE(theme.active());
}

TEST_F(SoundThemeTest, WithoutGsettingsTheThemeIsWrittenButNotSwitched) {
  // From here each gsettings call fails, as on a desktop without that key. The set still succeeds,
  // with freedesktop as the inherited theme, and no switch is tried after the failed get.
  gsettings.themeName.reset();
  store::Result<SoundThemeChange> change = theme.set(wav("a.wav"), SystemSoundKind::Notification);
  ASSERT_TRUE(change.ok()) << change.error();
  EXPECT_FALSE(change->switched);
  EXPECT_EQ(change->inherits, "freedesktop");
  EXPECT_TRUE(std::filesystem::exists(stereo() / "message-new-instant.wav"));
  EXPECT_EQ(gsettings.calls.size(), 1u);
}

TEST_F(SoundThemeTest, AThemeNameThatIsNoFolderNameIsNotInherited) {
  gsettings.themeName = "'../../etc'";
  store::Result<SoundThemeChange> change = theme.set(wav("a.wav"), SystemSoundKind::Ringtone);
  ASSERT_TRUE(change.ok()) << change.error();
  // The name holds path separators, so it does not reach the index; freedesktop takes its place
  // and the session keeps the theme it had.
  EXPECT_EQ(change->inherits, "freedesktop");
  EXPECT_FALSE(change->switched);
}

TEST_F(SoundThemeTest, AMissingOrForeignFileChangesNothing) {
  EXPECT_FALSE(theme.set(files / "gone.wav", SystemSoundKind::Ringtone).ok());
  EXPECT_FALSE(theme.set(wav("song.mp3", "ID3\x03 not a wave file"), SystemSoundKind::Ringtone).ok());
  // The source is checked before the first folder is made and before gsettings is asked, so a
  // refused file leaves no trace.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "sounds"));
  EXPECT_TRUE(gsettings.calls.empty());
}

}  // namespace
}  // namespace mb::os
