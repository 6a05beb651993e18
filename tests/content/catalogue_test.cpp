// The built-in catalogue "memeData_online" and the files it points at.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/content_files.h"

namespace mb::content::testing {
namespace {

using ordered_json = nlohmann::ordered_json;

// These two effect types are the ones allowed a rotation speed; with any other, rotationSpeed must
// be exactly 0.
constexpr int kRotateZ = 1;
constexpr int kRotateY = 2;
// Valid effect types run from 0 to 6. The same number is the size the set of used types must
// reach.
constexpr int kEffectTypes = 7;
constexpr const char* kPlaceholder = "urldownload/";

// rfind with position 0 can match just at the start, so a long text is not searched further on.
bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

class CatalogueTest : public ::testing::Test {
 protected:
  // The catalogue is parsed once and shared by the tests of this suite, which just read it.
  // ordered_json keeps the keys as they stand in the file; plain json would sort them and the key
  // order test could not work. A file that cannot be read arrives as an empty string, on which
  // parse throws.
  static void SetUpTestSuite() {
    catalogue_ = new ordered_json(ordered_json::parse(readFile(assetsDir() / "memeData_online.json")));
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    catalogue_ = nullptr;
  }
  // Indexing a non-const object adds a null for a missing key, so a catalogue without "elements"
  // shows up in the is_array() check and not as a crash.
  static const ordered_json& elements() { return (*catalogue_)["elements"]; }

  static ordered_json* catalogue_;
};

ordered_json* CatalogueTest::catalogue_ = nullptr;

TEST_F(CatalogueTest, HasVersionOneAndMoreThan150Memes) {
  ASSERT_TRUE((*catalogue_)["version"].is_number_integer());
  EXPECT_EQ((*catalogue_)["version"].get<int>(), 1);
  ASSERT_TRUE(elements().is_array());
  EXPECT_GT(elements().size(), 150u);
}

TEST_F(CatalogueTest, EveryElementHasTheNineKeysInOrderWithTheirTypes) {
  const std::vector<std::string> keys = {"id",       "imagePath",     "text",        "audioPath", "effectType",
                                         "duration", "rotationSpeed", "isFavourite", "savedSound"};
  int index = 0;
  for (const ordered_json& meme : elements()) {
    // The keys are gathered in file order and compared as a whole, so a missing, extra or moved
    // key fails. This has to be an ASSERT: the lookups below index a const object, which is
    // undefined for a key that is not there.
    std::vector<std::string> found;
    for (auto it = meme.begin(); it != meme.end(); ++it) found.push_back(it.key());
    ASSERT_EQ(found, keys) << "element " << index;
    EXPECT_TRUE(meme["id"].is_number_integer());
    // Ids equal positions, counted from 0, so inserting or removing an element in the middle means
    // renumbering those after it.
    EXPECT_EQ(meme["id"].get<int>(), index);
    EXPECT_TRUE(meme["imagePath"].is_string());
    EXPECT_TRUE(meme["text"].is_string());
    EXPECT_TRUE(meme["audioPath"].is_string());
    EXPECT_TRUE(meme["effectType"].is_number_integer());
    // The parser keeps integers and floats apart: 1.0 passes here, while 1 is an integer and
    // fails.
    EXPECT_TRUE(meme["duration"].is_number_float()) << "element " << index;
    EXPECT_TRUE(meme["rotationSpeed"].is_number_float()) << "element " << index;
    EXPECT_EQ(meme["isFavourite"], false);
    EXPECT_EQ(meme["savedSound"], false);
    ++index;
  }
}

TEST_F(CatalogueTest, HoldsEnoughOfEveryKindOfMeme) {
  // The four counts overlap: a text tile with a web sound adds to text_tiles and to placeholder or
  // https as well.
  int built_in = 0, text_tiles = 0, placeholder = 0, https = 0;
  for (const ordered_json& meme : elements()) {
    std::string image = meme["imagePath"], audio = meme["audioPath"], text = meme["text"];
    if (!image.empty() && startsWith(audio, "Sound/")) ++built_in;
    if (image.empty() && !text.empty()) ++text_tiles;
    // The size check leaves out an audioPath that is the bare prefix with nothing after it.
    if (startsWith(audio, kPlaceholder) && audio.size() > std::string_view(kPlaceholder).size()) ++placeholder;
    if (audio.find("https://") != std::string::npos) ++https;
  }
  EXPECT_GE(built_in, 110);
  EXPECT_GE(text_tiles, 10);
  EXPECT_GE(placeholder, 25);
  EXPECT_EQ(https, 2);
}

TEST_F(CatalogueTest, UsesEveryEffectTypeWithDurationsAndSpeedsThatLookRight) {
  std::set<int> used;
  for (const ordered_json& meme : elements()) {
    int effect = meme["effectType"];
    double duration = meme["duration"], speed = meme["rotationSpeed"];
    ASSERT_GE(effect, 0);
    ASSERT_LT(effect, kEffectTypes);
    used.insert(effect);
    EXPECT_GE(duration, 0.3) << meme["text"];
    EXPECT_LE(duration, 2.0) << meme["text"];
    // Speed times duration is the whole rotation: a speed of 720 over 0.5 gives 360, which lies
    // between the bounds.
    if (effect == kRotateZ || effect == kRotateY) {
      // One to three turns in the animation's time; less looks like a glitch, more like a blur.
      EXPECT_GE(speed * duration, 180.0) << meme["text"];
      EXPECT_LE(speed * duration, 1080.0) << meme["text"];
    } else {
      EXPECT_EQ(speed, 0.0) << meme["text"];
    }
  }
  // Each value was checked to lie in 0 to 6, so seven distinct ones mean that no type is left
  // unused.
  EXPECT_EQ(used.size(), static_cast<size_t>(kEffectTypes));
}

TEST_F(CatalogueTest, BuiltInPicturesAndSoundsResolveToAssets) {
  for (const ordered_json& meme : elements()) {
    std::string image = meme["imagePath"], audio = meme["audioPath"];
    if (!image.empty()) {
      // Catalogue paths carry no extension; it is added here, ".png" for pictures and ".ogg" for
      // sounds. The ASSERT must come before the size is dereferenced.
      auto size = pngSize(assetsDir() / (image + ".png"));
      ASSERT_TRUE(size.has_value()) << image;
      EXPECT_EQ(*size, std::make_pair(256, 256)) << image;
    }
    if (startsWith(audio, "Sound/")) {
      EXPECT_TRUE(isOggFile(assetsDir() / (audio + ".ogg"))) << audio;
    }
  }
}

TEST_F(CatalogueTest, EveryWebMemeHasItsMp3OnTheContentServer) {
  for (const ordered_json& meme : elements()) {
    std::string audio = meme["audioPath"];
    // Memes with built-in sounds are skipped. For the rest, the last segment alone names the file:
    // "urldownload/a/b" needs sounds/b.mp3. A missing file reads as empty and so fails the MP3
    // check.
    if (!startsWith(audio, kPlaceholder) && audio.find("https://") == std::string::npos) continue;
    EXPECT_TRUE(isMp3File(contentDir() / "sounds" / (lastSegment(audio) + ".mp3"))) << audio;
  }
}

// The fetch cache and the saved files are named after an address's last segment, so two memes sharing one
// would overwrite each other's sound.
TEST_F(CatalogueTest, AudioNamesAreUnique) {
  std::map<std::string, std::string> seen;
  for (const ordered_json& meme : elements()) {
    std::string audio = meme["audioPath"];
    // emplace leaves an existing entry alone, so on a clash it->second is still the earlier
    // address and the message shows both.
    auto [it, inserted] = seen.emplace(lastSegment(audio), audio);
    EXPECT_TRUE(inserted) << audio << " and " << it->second;
  }
}

// These paths are listed by hand and need no catalogue, hence a plain TEST without the fixture.
TEST(InterfaceSounds, TheThreeInterfaceSoundsAreBuiltIn) {
  for (const char* path : {"Sound/click", "Sound/icons_applepay", "Sound/coins_Yq2GFZQ"})
    EXPECT_TRUE(isOggFile(assetsDir() / (std::string(path) + ".ogg"))) << path;
}

}  // namespace
}  // namespace mb::content::testing
