/*
 * Checks how the download folder is found: an absolute XDG_DOWNLOAD_DIR in the environment comes
 * first, then the line in user-dirs.dirs, then Downloads in the home folder. One test gives texts
 * to the parser alone; the others run the whole lookup in a temporary home.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os/desktop/xdg_dirs.h"
#include "support/testing.h"

namespace mb::os {
namespace {

namespace fs = std::filesystem;

// No expected value means that the text has no usable download line.
struct UserDirsCase {
  const char* text;
  std::optional<std::string> expected;
};

TEST(ParseUserDirsDownload, ReadsTheDownloadLine) {
  const UserDirsCase cases[] = {
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/home/u/Downloads"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n",
       "/home/u/Téléchargements"},
      {"XDG_DOWNLOAD_DIR=\"/data/dl\"", "/data/dl"},
      {"  XDG_DOWNLOAD_DIR = \"$HOME/My\\ Files\"  \r\n", "/home/u/My Files"},
      {"XDG_DOWNLOAD_DIR=\"$HOME\"", "/home/u"},
      {"XDG_DOWNLOAD_DIR=\"relative/dl\"", std::nullopt},
      {"XDG_DOWNLOAD_DIR=$HOME/unquoted", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"$HOMEX/dl\"", std::nullopt},
      {"#XDG_DOWNLOAD_DIR=\"/commented\"", std::nullopt},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const UserDirsCase& c : cases) {
    // The home folder is an argument, so $HOME becomes /home/u whatever the environment says. It
    // counts only as a whole name: $HOMEX is not $HOME followed by X.
    std::optional<fs::path> got = parseUserDirsDownload(c.text, "/home/u");
    if (c.expected) {
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(got->string(), *c.expected) << c.text;
    } else {
      // The message is built only when the check fails, which is when there is a path to print.
      EXPECT_FALSE(got) << c.text << " gave " << got->string();
    }
  }
}

// Points HOME, XDG_CONFIG_HOME and XDG_DOWNLOAD_DIR at a temp folder and puts them back afterwards.
class XdgDownloadDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied before the variable is unset, and an unset one is kept as no value, so
      // TearDown can tell it from an empty one.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("HOME", home_.path().c_str(), 1);
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name, value->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  void writeUserDirs(const fs::path& folder, const std::string& text) {
    fs::create_directories(folder);
    std::ofstream(folder / "user-dirs.dirs") << text;
  }

  static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DOWNLOAD_DIR"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  testing::TempDir home_;
};

TEST_F(XdgDownloadDirectory, DefaultsToDownloadsInHome) {
  EXPECT_EQ(xdgDownloadDirectory(), home_.path() / "Downloads");
}

TEST_F(XdgDownloadDirectory, FollowsUserDirsInTheConfigFolder) {
  writeUserDirs(home_ / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n");
  EXPECT_EQ(xdgDownloadDirectory(), home_.path() / "dl");
  // The file under .config is still there, so this answer shows that XDG_CONFIG_HOME replaces that
  // folder.
  writeUserDirs(home_ / "cfg", "XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n");
  ::setenv("XDG_CONFIG_HOME", (home_ / "cfg").c_str(), 1);
  EXPECT_EQ(xdgDownloadDirectory(), fs::path("/srv/incoming"));
}

TEST_F(XdgDownloadDirectory, EnvironmentWinsWhenAbsolute) {
  writeUserDirs(home_ / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n");
  ::setenv("XDG_DOWNLOAD_DIR", "/tmp/elsewhere", 1);
  EXPECT_EQ(xdgDownloadDirectory(), fs::path("/tmp/elsewhere"));
  ::setenv("XDG_DOWNLOAD_DIR", "relative", 1);
  // A relative value is passed over, and the lookup goes on to user-dirs.dirs.
  EXPECT_EQ(xdgDownloadDirectory(), home_.path() / "dl");
}

}  // namespace
}  // namespace mb::os
