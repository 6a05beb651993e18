// Pictures decoded ahead of their first draw, on another thread: the draw only uploads those pixels, a
// decode ahead that loses the race to the draw neither decodes again nor leaves pixels behind, and what is
// drawn is the same either way.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/render/picture.h"
#include "platform/render/screen.h"
#include "platform/store/files.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/testing.h"

namespace mb::render {
namespace {

constexpr int kSide = 96;
constexpr size_t kPixelBytes = size_t(kSide) * kSide * 4;

struct PictureAhead : ::testing::Test {
  mb::testing::TempDir dir;
  std::unique_ptr<Screen> screen = Screen::openOffscreen(200, 200);
  engine::Engine engine;
  ui::Image* image = nullptr;
  size_t decodedBefore = decodedPixelBytes();

  PictureAhead() {
    auto& root = engine.create("Canvas");
    auto& canvas = root.add<ui::Canvas>();
    canvas.background = Color::rgb(0x000000);
    canvas.setReferenceResolution({200, 200});
    auto& o = engine.create("Picture", &root);
    o.rect().size = {200, 200};
    image = &o.add<ui::Image>();
  }
  // A picture with a pattern of its own, so a wrong or half pixel shows in the screenshot.
  std::shared_ptr<ui::Picture> picture(const std::string& name, int seed = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
            0xff000000u | Uint32((x * 7 + seed) & 0xff) << 16 | Uint32((y * 5) & 0xff) << 8 | Uint32((x ^ y) & 0xff);
    const std::string path = (dir / (name + ".png")).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return loadPicture(path);
  }
  std::string shoot(const std::shared_ptr<ui::Picture>& shown) {
    image->setPicture(shown);
    screen->invalidate();
    screen->draw(engine);
    const std::string file = (dir / "shot.png").string();
    EXPECT_TRUE(screen->screenshot(file));
    return store::files::readText(file).valueOr("");
  }
  static const EncodedPicture& encoded(const std::shared_ptr<ui::Picture>& p) {
    return dynamic_cast<const EncodedPicture&>(*p);
  }
  static std::thread::id decodeAheadOnAThread(const std::shared_ptr<ui::Picture>& p) {
    std::thread worker([p] { p->decodeAhead(); });
    const std::thread::id id = worker.get_id();
    worker.join();
    return id;
  }
};

TEST_F(PictureAhead, DecodedOnAWorkerTheDrawOnlyUploadsAndShowsTheSamePixels) {
  auto drawnCold = picture("cold");
  auto ahead = picture("ahead");
  const std::string cold = shoot(drawnCold);
  EXPECT_EQ(encoded(drawnCold).lastDecodeThread(), std::this_thread::get_id());

  const std::thread::id worker = decodeAheadOnAThread(ahead);
  EXPECT_EQ(encoded(ahead).decodes(), 1);
  EXPECT_EQ(encoded(ahead).lastDecodeThread(), worker);
  EXPECT_EQ(decodedPixelBytes(), decodedBefore + kPixelBytes) << "the pixels wait for the draw";
  EXPECT_EQ(shoot(ahead), cold);
  EXPECT_EQ(encoded(ahead).decodes(), 1) << "the draw took the worker's pixels";
  EXPECT_TRUE(screen->hasTexture(*ahead));
  EXPECT_EQ(decodedPixelBytes(), decodedBefore) << "no copy beside the texture";
}

TEST_F(PictureAhead, NothingDecodesAheadOfADrawThatCameFirstOrWhileNoPainterLives) {
  auto p = picture("drawn");
  shoot(p);
  decodeAheadOnAThread(p);
  EXPECT_EQ(encoded(p).decodes(), 1);
  EXPECT_EQ(decodedPixelBytes(), decodedBefore);

  auto unseen = picture("unseen");
  screen.reset();
  decodeAheadOnAThread(unseen);
  EXPECT_EQ(encoded(unseen).decodes(), 0) << "no one would draw it";
}

// Whichever comes first, the worker's decode or the draw, the picture decodes once, nothing is left
// beside its texture and the screen shows the same pixels.
TEST_F(PictureAhead, ARaceBetweenTheWorkerAndTheDrawDecodesOnce) {
  const std::string expected = shoot(picture("reference"));
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto p = picture("race" + std::to_string(round));
    std::thread worker([p] { p->decodeAhead(); });
    const std::string shot = shoot(p);
    worker.join();
    EXPECT_EQ(shot, expected);
    EXPECT_EQ(encoded(p).decodes(), 1);
    EXPECT_TRUE(screen->hasTexture(*p));
    EXPECT_EQ(decodedPixelBytes(), decodedBefore);
  }
}

TEST_F(PictureAhead, DroppedPixelsAreFreedAndAnEvictedTextureMayDecodeAheadAgain) {
  auto a = picture("a", 1);
  auto b = picture("b", 2);
  decodeAheadOnAThread(a);
  a->dropAhead();
  EXPECT_EQ(decodedPixelBytes(), decodedBefore);

  screen->setPictureBudget(kPixelBytes);  // one texture
  const std::string first = shoot(a);
  EXPECT_EQ(encoded(a).decodes(), 2) << "its pixels were dropped, so the draw decoded";
  shoot(b);
  ASSERT_FALSE(screen->hasTexture(*a));
  decodeAheadOnAThread(a);
  EXPECT_EQ(encoded(a).decodes(), 3);
  EXPECT_EQ(shoot(a), first);
  EXPECT_EQ(encoded(a).decodes(), 3);
  EXPECT_EQ(decodedPixelBytes(), decodedBefore);
}

}  // namespace
}  // namespace mb::render
