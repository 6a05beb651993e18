// ClipShelf: built-in clips for tests that hand a meme or a tile its clip. Each clip gets a file in a
// resources root of its own (a Resources instance apart from the process's), and loads as the clip given.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/audio/clip.h"
#include "platform/store/files.h"
#include "platform/store/resources.h"
#include "support/testing.h"

namespace mb::testing {

class ClipShelf {
 public:
  ClipShelf() {
    resources_.setLoader<audio::Clip>(store::Kind::Clip, [this](const std::filesystem::path& file) {
      auto found = clips_.find(file.stem().string());
      return found == clips_.end() ? nullptr : std::const_pointer_cast<audio::Clip>(found->second);
    });
  }

  // The handle of "Sound/<name>", which loads `clip`.
  store::Lazy<audio::Clip> put(const std::string& name, audio::ClipPtr clip) {
    clips_[name] = std::move(clip);
    const std::filesystem::path file = dir_ / "Sound" / (name + ".wav");
    EXPECT_TRUE(store::files::createDirectories(file.parent_path()).ok());
    EXPECT_TRUE(store::files::writeText(file, "").ok());
    return resources_.lazy<audio::Clip>("Sound/" + name);
  }
  store::Resources& resources() { return resources_; }

 private:
  TempDir dir_;
  std::map<std::string, audio::ClipPtr> clips_;
  store::Resources resources_{dir_.path()};
};

}  // namespace mb::testing
