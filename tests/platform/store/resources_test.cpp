#include "platform/store/resources.h"

#include <gtest/gtest.h>

#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::store {
namespace {

namespace fs = std::filesystem;

// A built-in resource as another module would load it: which file it came from.
struct Picture {
  fs::path file;
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"Sound/icons_applepay.ogg", "Sound/icons_applepay.wav", "Sound/beep.mp3",
                             "language.xml", "table/Text.txt", "memeData_online.json", "memes/b.png",
                             "memes/a.jpg", "memes/a.png", "memes/sub/c.jpg", "memes/readme.txt", "outside.txt"}) {
      fs::path path = (file == std::string("outside.txt") ? dir_.path() : root()) / file;
      ASSERT_TRUE(files::createDirectories(path.parent_path()).ok());
      ASSERT_TRUE(files::writeText(path, std::string("content of ") + file).ok());
    }
    resources_.setLoader<Picture>(Kind::Picture, [this](const fs::path& file) {
      ++loads_;
      return std::make_shared<Picture>(Picture{file.lexically_relative(root())});
    });
  }

  fs::path root() const { return dir_ / "assets"; }

  testing::TempDir dir_;
  Resources resources_{dir_ / "assets"};
  int loads_ = 0;
};

struct ResolveCase {
  const char* path;
  Kind kind;
  const char* expected;  // relative to the root; null: not found
};

TEST_F(ResourcesTest, ResolveFindsTheFileByKindInExtensionOrder) {
  const ResolveCase cases[] = {
      {"Sound/icons_applepay", Kind::Clip, "Sound/icons_applepay.ogg"},
      {"Sound/beep", Kind::Clip, "Sound/beep.mp3"},
      {"Sound/beep", Kind::Text, nullptr},
      {"language", Kind::Text, "language.xml"},
      {"table/Text", Kind::Text, "table/Text.txt"},
      {"memeData_online", Kind::Text, "memeData_online.json"},
      {"memes/a", Kind::Picture, "memes/a.png"},
      {"memes/sub/c", Kind::Picture, "memes/sub/c.jpg"},
      {"memes/missing", Kind::Picture, nullptr},
      {"Sound", Kind::Clip, nullptr},
      {"", Kind::Text, nullptr},
      {"../outside", Kind::Text, nullptr},
      {"memes/../language", Kind::Text, nullptr},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<fs::path> found = resources_.resolve(c.path, c.kind);
    if (c.expected) {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, root() / c.expected);
    } else {
      EXPECT_FALSE(found.has_value()) << *found;
    }
  }
  std::optional<fs::path> absolute = resources_.resolve((root() / "language").string(), Kind::Text);
  EXPECT_FALSE(absolute.has_value());
}

TEST_F(ResourcesTest, LoadTextReadsTheWholeFile) {
  EXPECT_EQ(resources_.loadText("table/Text"), "content of table/Text.txt");
  EXPECT_EQ(resources_.loadText("missing"), std::nullopt);
}

TEST_F(ResourcesTest, LoadGivesTheSameHandleForAPathAlreadyLoaded) {
  std::shared_ptr<Picture> first = resources_.load<Picture>("memes/a");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->file, "memes/a.png");
  EXPECT_EQ(resources_.load<Picture>("memes/a"), first);
  EXPECT_EQ(loads_, 1);

  EXPECT_NE(resources_.load<Picture>("memes/b"), first);
  EXPECT_EQ(loads_, 2);

  EXPECT_EQ(resources_.load<Picture>("memes/missing"), nullptr);
  EXPECT_EQ(loads_, 2);

  resources_.clearCache();
  std::shared_ptr<Picture> again = resources_.load<Picture>("memes/a");
  EXPECT_NE(again, first);
  EXPECT_EQ(loads_, 3);
}

TEST_F(ResourcesTest, TypesWithoutALoaderOrWithAFailingOneGiveNull) {
  struct Unregistered {};
  EXPECT_EQ(resources_.load<Unregistered>("memes/a"), nullptr);
  EXPECT_TRUE(resources_.loadAll<Unregistered>("memes").empty());

  struct Broken {};
  int calls = 0;
  resources_.setLoader<Broken>(Kind::Text, [&calls](const fs::path&) {
    ++calls;
    return std::shared_ptr<Broken>();
  });
  EXPECT_EQ(resources_.load<Broken>("language"), nullptr);
  EXPECT_EQ(resources_.load<Broken>("language"), nullptr);
  EXPECT_EQ(calls, 2);  // a failure is not cached
}

TEST_F(ResourcesTest, LoadAllTakesTheKindUnderAFolderSortedByPath) {
  std::shared_ptr<Picture> loadedBefore = resources_.load<Picture>("memes/b");
  std::vector<std::shared_ptr<Picture>> all = resources_.loadAll<Picture>("memes");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->file, "memes/a.png");  // a.jpg and a.png are one resource
  EXPECT_EQ(all[1], loadedBefore);
  EXPECT_EQ(all[2]->file, "memes/sub/c.jpg");
  EXPECT_EQ(resources_.load<Picture>("memes/sub/c"), all[2]);

  EXPECT_EQ(resources_.loadAll<Picture>("").size(), 3u);
  EXPECT_TRUE(resources_.loadAll<Picture>("Sound").empty());
  EXPECT_TRUE(resources_.loadAll<Picture>("no/such/folder").empty());
  EXPECT_EQ(resources_.list("", Kind::Text),
            (std::vector<std::string>{"language", "memeData_online", "memes/readme", "table/Text"}));
}

TEST(Resources, DefaultRootIsTheSourceAssetsFolder) {
  EXPECT_EQ(Resources().root(), testing::sourceDir() / "assets");
  EXPECT_EQ(resources().root(), testing::sourceDir() / "assets");
}

TEST(Resources, TheInstalledOnesServeUntilTakenAway) {
  testing::TempDir dir;
  Resources own(dir.path());
  Resources& processOwn = resources();
  EXPECT_EQ(useResources(&own), nullptr);
  EXPECT_EQ(resources().root(), dir.path());
  EXPECT_EQ(useResources(nullptr), &own);
  EXPECT_EQ(&resources(), &processOwn);
}

}  // namespace
}  // namespace mb::store
