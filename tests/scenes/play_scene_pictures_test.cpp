// The main scene's meme pictures on the real scenes, drawn by the software renderer into an offscreen
// screen on the virtual clock: a page's pictures, and the next page's, decode on the resources' worker
// when it is shown, once each; they live only as their textures, within the textures' bound, and a page
// shown again after its textures went draws the same pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/meme_manager_data.h"
#include "core/app_version.h"
#include "core/player_data.h"
#include "core/services.h"
#include "platform/audio/system.h"
#include "platform/engine/runtime.h"
#include "platform/render/picture.h"
#include "platform/render/screen.h"
#include "platform/store/files.h"
#include "platform/store/prefs.h"
#include "platform/store/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/input.h"
#include "scenes/loading/loading_scene_layout.h"
#include "soundboard/meme_grid_gen.h"
#include "soundboard/swipe_controller.h"
#include "startup/app_environment.h"
#include "support/testing.h"
#include "support/null_device.h"

namespace mb {
namespace {

constexpr size_t kBound = size_t(6) << 20;  // two pages of 256 x 256 pictures and the screen's icons

struct PlayScenePictures : ::testing::Test {
  testing::AppEnvironment env{testing::appAssets()};
  testing::TempDir shots;
  audio::System audio{testing::nullDevice()};
  core::ServiceScope services{{.audio = &audio}};
  std::unique_ptr<render::Screen> screen = render::Screen::openOffscreen(540, 960);
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::VirtualClockRunner run{*engine};
  ui::Input input{*engine};

  PlayScenePictures() {
    store::resources().setLoader<ui::Picture>(store::Kind::Picture, render::loadPicture);
    store::resources().clearCache();
    screen->setPictureBudget(kBound);
  }
  ~PlayScenePictures() override {
    engine.reset();
    store::resources().clearCache();
  }

  void draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      run.frames(1);
      screen->draw(*engine);
    }
  }
  // Lays the canvases out, as drawing would, without painting anything.
  void layOut() {
    for (ui::Canvas* canvas : ui::Canvas::all(*engine)) {
      ui::DrawList list;
      ui::DrawBuilder builder(list);
      canvas->buildDrawList(builder);
    }
  }
  bool active(const std::string& path) const {
    engine::SceneObject* o = engine->find(path);
    return o && o->activeInHierarchy();
  }
  void startAsReturningUser() {
    store::prefs().setString("Version", kAppVersion);
    store::prefs().setInt("FIRSTGAME", 1);
    registerAppScenes(*engine);
    engine->loadScene(kStartScene);
    while (!active("**/PopupLanguageDropDown") && engine->time().unscaledTime < 30) run.frames(1);
    layOut();  // the loading screen's pictures stay undecoded: they are not the soundboard's
    ASSERT_TRUE(input.tap(*engine->find("**/PopupLanguageDropDown/**/NextBtn")));
    while (engine->activeSceneName() != "PlayScene" && engine->time().unscaledTime < 40) run.frames(1);
    draw(2);
    if (active("**/PopupDailyBonus")) {
      ASSERT_TRUE(input.tap(*engine->find("**/PopupDailyBonus/**/CloseBtn")));
    }
    run.seconds(2);
    draw(2);
  }
  MemeGridGen& grid() { return *MemeGridGen::instance(); }
  std::vector<MemeElement>& memes() { return *MemeManagerData::Instance().memeElements; }
  const render::EncodedPicture& picture(const MemeElement& meme) {
    return dynamic_cast<const render::EncodedPicture&>(*meme.image);
  }
  // The picture memes of a page of the catalogue.
  std::vector<const MemeElement*> page(int number) {
    std::vector<const MemeElement*> out;
    const size_t first = size_t(number - 1) * size_t(grid().memePerPage);
    for (size_t i = first; i < first + size_t(grid().memePerPage) && i < memes().size(); ++i)
      if (memes()[i].image) out.push_back(&memes()[i]);
    return out;
  }
  // The bytes of their pictures' decoded pixels.
  static size_t pixelBytes(const std::vector<const MemeElement*>& memes) {
    size_t bytes = 0;
    for (const MemeElement* meme : memes) bytes += size_t(meme->image->width()) * size_t(meme->image->height()) * 4;
    return bytes;
  }
  // Shows a page with the same draw of its don't-touch tiles each time, settled.
  std::string show(int number) {
    engine->random().seed(7);
    grid().swipeController->GoToPage(number);
    run.seconds(1);
    draw(2);
    screen->invalidate();
    screen->draw(*engine);
    const std::string file = (shots / "page.png").string();
    EXPECT_TRUE(screen->screenshot(file));
    return store::files::readText(file).valueOr("");
  }
};

TEST_F(PlayScenePictures, APageAndTheNextDecodeOnceEachAndLiveOnlyAsTextures) {
  startAsReturningUser();
  ASSERT_EQ(engine->activeSceneName(), "PlayScene");
  ASSERT_GE(grid().maxPage, 5);
  store::resources().waitForPrefetches();
  for (const MemeElement* meme : page(1)) {
    EXPECT_EQ(picture(*meme).decodes(), 1) << meme->imagePath;
    EXPECT_TRUE(screen->hasTexture(*meme->image)) << meme->imagePath;
  }
  for (const MemeElement* meme : page(2)) {
    EXPECT_EQ(picture(*meme).decodes(), 1) << meme->imagePath << " is decoded ahead";
    EXPECT_NE(picture(*meme).lastDecodeThread(), std::this_thread::get_id()) << meme->imagePath;
    EXPECT_FALSE(screen->hasTexture(*meme->image)) << meme->imagePath;
  }
  for (int later = 3; later <= grid().maxPage; ++later)
    for (const MemeElement* meme : page(later)) EXPECT_EQ(picture(*meme).decodes(), 0) << meme->imagePath;
  EXPECT_EQ(render::decodedPixelBytes(), pixelBytes(page(2))) << "only the next page's pixels wait for their draw";

  show(2);
  store::resources().waitForPrefetches();
  for (const MemeElement* meme : page(2)) {
    EXPECT_EQ(picture(*meme).decodes(), 1) << meme->imagePath << ": the draw took the pixels decoded ahead";
    EXPECT_TRUE(screen->hasTexture(*meme->image)) << meme->imagePath;
  }
  for (const MemeElement* meme : page(3)) EXPECT_EQ(picture(*meme).decodes(), 1) << meme->imagePath;
  for (const MemeElement* meme : page(4)) EXPECT_EQ(picture(*meme).decodes(), 0) << meme->imagePath;
  EXPECT_EQ(render::decodedPixelBytes(), pixelBytes(page(3)));
}

// A page reached by its number, not from the page before it: its pictures decode on the worker as it is
// built, and the pixels decoded ahead for the pages it left are freed.
TEST_F(PlayScenePictures, AShownPageDecodesOnTheWorkerAndThePagesLeftFreeTheirPixels) {
  startAsReturningUser();
  ASSERT_EQ(engine->activeSceneName(), "PlayScene");
  ASSERT_GE(grid().maxPage, 7);
  store::resources().waitForPrefetches();
  ASSERT_GT(render::decodedPixelBytes(), 0u) << "page 2, decoded ahead";

  grid().swipeController->GoToPage(6);
  store::resources().waitForPrefetches();
  EXPECT_EQ(render::decodedPixelBytes(), pixelBytes(page(6)) + pixelBytes(page(7)));
  draw(2);
  for (const MemeElement* meme : page(6)) {
    EXPECT_EQ(picture(*meme).decodes(), 1) << meme->imagePath;
    EXPECT_NE(picture(*meme).lastDecodeThread(), std::this_thread::get_id()) << meme->imagePath;
    EXPECT_TRUE(screen->hasTexture(*meme->image)) << meme->imagePath;
  }
  for (const MemeElement* meme : page(2)) EXPECT_EQ(picture(*meme).decodes(), 1) << meme->imagePath;
  EXPECT_EQ(render::decodedPixelBytes(), pixelBytes(page(7)));
}

TEST_F(PlayScenePictures, PagingThroughEveryPageStaysInTheBoundAndAReshownPageLooksTheSame) {
  startAsReturningUser();
  ASSERT_EQ(engine->activeSceneName(), "PlayScene");
  PlayerData::Instance().gameData.isRate = true;  // no rating prompt over the pages
  const std::string first = show(1);
  for (int number = 2; number <= grid().maxPage; ++number) {
    show(number);
    EXPECT_LE(screen->pictureTextureBytes(), kBound) << "page " << number;
    store::resources().waitForPrefetches();
    EXPECT_EQ(render::decodedPixelBytes(), number < grid().maxPage ? pixelBytes(page(number + 1)) : 0u)
        << "page " << number;
  }
  for (const MemeElement* meme : page(1)) EXPECT_FALSE(screen->hasTexture(*meme->image)) << meme->imagePath;
  EXPECT_EQ(show(1), first) << "page 1 drawn again from pictures decoded again";
  for (const MemeElement* meme : page(1)) EXPECT_EQ(picture(*meme).decodes(), 2) << meme->imagePath;
}

}  // namespace
}  // namespace mb
