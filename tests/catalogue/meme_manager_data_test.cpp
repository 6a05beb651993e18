#include "catalogue/meme_manager_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/engine/runtime.h"
#include "platform/store/files.h"
#include "platform/store/json.h"
#include "platform/store/prefs.h"
#include "platform/store/write_behind.h"
#include "startup/app_environment.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// A catalogue text: `count` memes, meme 0 marked favourite when `marked`.
std::string catalogue(int version, int count, bool marked = false) {
  std::vector<MemeElement> memes;
  for (int i = 0; i < count; ++i) {
    MemeElement meme(i, "Meme/m" + std::to_string(i), "Meme " + std::to_string(i), "Sound/m" + std::to_string(i),
                     EffectType::RotateZ, 0.5f, 90.f, marked && i == 0);
    memes.push_back(meme);
  }
  return MemeWrapper(memes, version).Dump();
}

std::optional<int> storedVersion(const fs::path& file) {
  auto text = store::files::readText(file);
  if (!text) return std::nullopt;
  return store::Json::parse(*text)->getInt("version");
}

struct CatalogueTest : ::testing::Test {
  testing::AppEnvironment env;
  engine::Engine engine;
  engine::VirtualClockRunner run{engine};
  fs::path stored = env.dataDir() / "memeData.json";

  void builtIn(int version, int count) { env.addResource("memeData_online.json", catalogue(version, count)); }
  void storedCopy(const std::string& text) { ASSERT_TRUE(store::files::writeText(stored, text).ok()); }

  // Loads through the frame routine when `routine`, else through LoadData.
  MemeList& load(bool routine) {
    auto& manager = MemeManagerData::Instance();
    if (!routine) return *manager.LoadData();
    manager.OnInit();
    run.frames(400);
    return *manager.memeElements;
  }
};

struct Decision {
  const char* name;
  std::optional<int> storedVersion;  // none: no stored copy
  std::optional<int> memeDataVersion;
  int builtInVersion;
  bool expectStoredWins;
  std::optional<int> expectFileVersion;  // none: no file afterwards
  bool expectFileUntouched;
};

const Decision kDecisions[] = {
    {"FirstStartAdoptsAndWritesBuiltIn", std::nullopt, std::nullopt, 2, false, 2, false},
    {"EqualVersionsKeepStoredMarks", 2, 2, 2, true, 2, true},
    {"OlderStoredCopyIsReplaced", 1, 1, 2, false, 2, false},
    {"NewerStoredCopyWins", 3, 2, 2, true, 3, true},
    {"NoStoredCopyButVersionRecordedWritesNothing", std::nullopt, 2, 2, false, std::nullopt, false},
};

class CatalogueDecisions : public CatalogueTest, public ::testing::WithParamInterface<std::tuple<Decision, bool>> {};

TEST_P(CatalogueDecisions, PicksTheRightCopy) {
  auto [d, routine] = GetParam();
  builtIn(d.builtInVersion, 6);
  std::string storedText;
  if (d.storedVersion) {
    storedText = catalogue(*d.storedVersion, 4, /*marked=*/true);
    storedCopy(storedText);
  }
  if (d.memeDataVersion) store::prefs().setInt("MemeDataVersion", *d.memeDataVersion);

  MemeList& memes = load(routine);

  ASSERT_EQ(memes.size(), d.expectStoredWins ? 4u : 6u);
  EXPECT_EQ(memes[0].isFavourite, d.expectStoredWins) << "only the stored copy carries the mark";
  EXPECT_EQ(storedVersion(stored), d.expectFileVersion);
  if (d.expectFileUntouched) {
    EXPECT_EQ(store::files::readText(stored).valueOr(""), storedText);
  }
  if (!d.expectStoredWins && d.expectFileVersion) {
    EXPECT_EQ(store::prefs().getInt("MemeDataVersion"), d.builtInVersion);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CatalogueDecisions,
                         ::testing::Combine(::testing::ValuesIn(kDecisions), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Routine" : "_Direct");
                         });

TEST_F(CatalogueTest, PreloadsBuiltInHandlesButNeverStoresThem) {
  env.addResource("memeData_online.json", R"({"version": 1, "elements": [
      {"imagePath": "Meme/a", "audioPath": "Sound/a"},
      {"imagePath": "Meme/missing", "audioPath": "https://example.org/b"},
      {"text": "caption", "audioPath": "urldownload/c"}]})");
  env.addResource("Meme/a.png", "png");
  env.addResource("Sound/a.wav", "wav");
  env.addResource("urldownload/c.wav", "");  // never looked at: nothing is packed under the placeholder

  MemeList& memes = load(/*routine=*/true);

  ASSERT_EQ(memes.size(), 3u);
  EXPECT_NE(memes[0].image, nullptr);
  EXPECT_TRUE(memes[0].clip);
  EXPECT_EQ(memes[1].image, nullptr) << "a missing picture gives no handle";
  EXPECT_FALSE(memes[1].clip) << "a web sound has no built-in clip";
  auto file = store::Json::parse(store::files::readText(stored).valueOr(""));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ((*file)["elements"][0].keys(),
            (std::vector<std::string>{"id", "imagePath", "text", "audioPath", "effectType", "duration",
                                      "rotationSpeed", "isFavourite", "savedSound"}));
}

// An unreadable stored copy must neither stall the loading screen nor be overwritten by the next save.
TEST_F(CatalogueTest, UnreadableStoredCopyIsSetAsideAndBuiltInLoads) {
  const std::string deepText = "{\"version\": 9, \"elements\": [" + std::string(100000, '[') + "]}";
  struct Case {
    const char* name;
    bool directory;
    const char* text;
  };
  const Case cases[] = {
      {"garbage", false, "{\"version\": 1, \"elements\": [ {"},
      {"not an object", false, "[1, 2]"},
      {"unreadable", true, ""},
      {"no elements", false, "{\"version\": 1}"},
      {"elements an object", false, "{\"version\": 1, \"elements\": {\"id\": 1}}"},
      {"elements a string", false, "{\"version\": 1, \"elements\": \"memes\"}"},
      {"an element not an object", false, "{\"version\": 1, \"elements\": [{\"id\": 0}, 7]}"},
      {"version a string", false, "{\"version\": \"9\", \"elements\": [{\"id\": 0}]}"},
      {"negative version", false, "{\"version\": -1, \"elements\": [{\"id\": 0}]}"},
      {"version past int32", false, "{\"version\": 2147483648, \"elements\": [{\"id\": 0}]}"},
      {"version not whole", false, "{\"version\": 2.5, \"elements\": [{\"id\": 0}]}"},
      {"nested 100,000 deep", false, deepText.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(stored);
    fs::remove_all(env.dataDir() / "memeData.json.corrupt");
    builtIn(1, 5);
    store::prefs().setInt("MemeDataVersion", 1);
    if (c.directory)
      fs::create_directories(stored);
    else
      storedCopy(c.text);
    auto before = env.logLines().size();

    MemeList& memes = load(/*routine=*/true);

    EXPECT_EQ(memes.size(), 5u) << "the built-in copy loads as on a first start";
    fs::path aside = env.dataDir() / "memeData.json.corrupt";
    ASSERT_TRUE(fs::exists(aside));
    if (!c.directory) {
      EXPECT_EQ(store::files::readText(aside).valueOr(""), c.text);
    }
    EXPECT_FALSE(fs::exists(stored));
    // One error line; the load's own report ("memes ready") is an info line.
    const std::vector<std::string> lines = env.logLines();
    std::vector<std::string> errors;
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].find("[error]") != std::string::npos) errors.push_back(lines[i]);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("memeData.json.corrupt"), std::string::npos);
  }
}

TEST_F(CatalogueTest, AWholeNumberVersionWrittenAsADecimalReadsAsItsNumber) {
  builtIn(3, 6);
  store::prefs().setInt("MemeDataVersion", 3);
  std::string text = catalogue(3, 4, /*marked=*/true);
  text.replace(text.find("\"version\": 3"), 12, "\"version\": 3.0");
  storedCopy(text);
  MemeList& memes = load(/*routine=*/false);
  ASSERT_EQ(memes.size(), 4u);
  EXPECT_TRUE(memes[0].isFavourite) << "the stored copy keeps its marks";
}

// The loading screen waits for kMemesNeeded memes: a smaller stored copy gives way to a built-in copy
// that holds enough, instead of holding the start for ever.
TEST_F(CatalogueTest, AStoredCopyTooSmallToStartOnGivesWayToTheBuiltInOne) {
  for (bool routine : {false, true}) {
    SCOPED_TRACE(routine ? "routine" : "direct");
    fs::remove_all(env.dataDir() / "memeData.json.corrupt");
    builtIn(2, int(MemeManagerData::kMemesNeeded));
    store::prefs().setInt("MemeDataVersion", 2);
    const std::string small = catalogue(5, 100, /*marked=*/true);
    storedCopy(small);
    const size_t before = env.logLines().size();
    MemeList& memes = load(routine);
    EXPECT_EQ(memes.size(), MemeManagerData::kMemesNeeded);
    EXPECT_FALSE(memes[0].isFavourite);
    EXPECT_EQ(store::files::readText(env.dataDir() / "memeData.json.corrupt").valueOr(""), small);
    const auto lines = env.logLines();
    EXPECT_TRUE(std::any_of(lines.begin() + long(before), lines.end(), [](const std::string& line) {
      return line.find("holds 100 memes, fewer than the 101 the start needs") != std::string::npos;
    }));
  }
}

// A rename replaces the directory entry; a write in place would change the old file's content too.
TEST_F(CatalogueTest, SaveReplacesTheStoredCopyAtomically) {
  builtIn(1, 3);
  MemeList& memes = load(/*routine=*/false);
  std::string before = store::files::readText(stored).valueOr("");
  fs::path link = env.dataDir() / "old-copy";
  fs::create_hard_link(stored, link);

  memes[1].isFavourite = true;
  MemeManagerData::Instance().SaveData(memes);

  EXPECT_EQ(store::files::readText(link).valueOr(""), before) << "the old file was never written into";
  auto saved = MemeWrapper::Parse(store::files::readText(stored).valueOr(""));
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE(saved->elements[1].isFavourite);
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(env.dataDir())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"memeData.json", "old-copy"})) << "no temp file is left behind";
}

// After an update wiped the store, "MemeDataVersion" is gone; a save must still carry the version of
// the copy in use, or the next start would replace the user's copy and lose the marks.
TEST_F(CatalogueTest, SaveAfterAWipeKeepsTheVersionSoMarksSurvive) {
  for (bool storedFirst : {true, false}) {
    SCOPED_TRACE(storedFirst ? "stored copy in use" : "built-in adopted");
    fs::remove_all(stored);
    store::prefs().deleteAll();
    builtIn(3, 4);
    if (storedFirst) storedCopy(catalogue(3, 4));

    MemeList& memes = *MemeManagerData::Instance().LoadData();
    if (!storedFirst) store::prefs().deleteAll();  // the wipe comes after the adoption
    memes[2].isFavourite = true;
    MemeManagerData::Instance().SaveData(memes);

    EXPECT_EQ(storedVersion(stored), 3);
    MemeList& next = *MemeManagerData::Instance().LoadData();
    ASSERT_EQ(next.size(), 4u);
    EXPECT_TRUE(next[2].isFavourite) << "the favourite survives the next start";
  }
}

// What the stored copy says of each meme: its caption and whether it is hearted and saved.
std::vector<std::string> storedMarks(const fs::path& file) {
  std::vector<std::string> marks;
  auto parsed = MemeWrapper::Parse(store::files::readText(file).valueOr(""));
  if (!parsed) return {"unreadable"};
  for (const MemeElement& meme : parsed->elements)
    marks.push_back(meme.text + (meme.isFavourite ? " heart" : "") + (meme.savedSound ? " saved" : ""));
  return marks;
}

// Saves behind a busy worker: each writes the list as it was when saved, not as it is when the worker
// gets to it; a save of a copy still waiting writes only the newest text; a changed caption is written
// too. Every write lands by the flush.
TEST_F(CatalogueTest, SavesBehindTheWorkerWriteTheListAsSavedAndTheNewestWins) {
  builtIn(1, 3);
  MemeList& memes = load(/*routine=*/true);
  ASSERT_EQ(memes.size(), 3u);
  auto& writes = store::writeBehind();
  struct Worker {
    Worker() { store::writeBehind().start(); }
    ~Worker() { store::writeBehind().stop(); }
  };
  std::optional<Worker> worker(std::in_place);
  std::atomic<bool> release{false};
  writes.run([&release] {
    while (!release) std::this_thread::yield();
    return store::Status{};
  });
  std::vector<std::string> between;  // the stored copy between the first save and the next ones
  memes[0].isFavourite = true;
  MemeManagerData::Instance().SaveData(memes);
  writes.run([&] {
    between = storedMarks(stored);
    return store::Status{};
  });
  memes[0].isFavourite = false;  // the live list moves on before the worker writes the first save
  memes[1].isFavourite = true;
  MemeManagerData::Instance().SaveData(memes);
  memes[2].savedSound = true;
  memes[2].text = "Renamed";
  MemeManagerData::Instance().SaveData(memes);
  release = true;
  worker.reset();  // the flush at quit
  EXPECT_EQ(between, (std::vector<std::string>{"Meme 0 heart", "Meme 1", "Meme 2"}));
  EXPECT_EQ(storedMarks(stored), (std::vector<std::string>{"Meme 0", "Meme 1 heart", "Renamed saved"}));
}

TEST_F(CatalogueTest, ALargeCatalogueLoadsInSlicesOfManyMemesAFrame) {
  constexpr int kMemes = 5000;
  builtIn(1, 6);
  storedCopy(catalogue(2, kMemes));
  MemeManagerData::Instance().OnInit();
  int frames = 0;
  while (MemeManagerData::Instance().memeElements->size() != size_t(kMemes) && frames < kMemes) {
    run.frames(1);
    ++frames;
  }
  EXPECT_EQ(MemeManagerData::Instance().memeElements->size(), size_t(kMemes));
  EXPECT_LT(frames, kMemes / 10) << "memes load by the slice, not one a frame";
  bool reported = false;
  for (const std::string& line : env.logLines())
    reported |= line.find("catalogue: 5000 memes ready in ") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace mb
