#include "platform/render/picture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/render/masks.h"
#include "platform/render/screen.h"
#include "platform/store/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/testing.h"

namespace mb::render {
namespace {

// A 4 x 2 PNG: left half red, right half blue.
std::string writeTwoColourPng(const mb::testing::TempDir& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect left{0, 0, 2, 2}, right{2, 0, 2, 2};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  std::string path = (dir / "two.png").string();
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  return path;
}

TEST(Picture, LoadsAPngAndDrawsItTintedAndAspectKept) {
  mb::testing::TempDir dir;
  auto picture = loadPicture(writeTwoColourPng(dir));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 4);
  EXPECT_EQ(picture->height(), 2);

  auto screen = Screen::openOffscreen(1080, 1920);
  engine::Engine engine;
  auto& root = engine.create("Canvas");
  root.add<ui::Canvas>().background = Color::rgb(0x000000);
  auto& o = engine.create("Picture", &root);
  o.rect().size = {400, 400};
  auto& image = o.add<ui::Image>();
  image.setPicture(picture);
  image.setPreserveAspect(true);  // 400 x 200 in the middle of the square

  screen->draw(engine);
  std::string shot = (dir / "shot.png").string();
  ASSERT_TRUE(screen->screenshot(shot));
  testing::PixelImage px(shot);
  ASSERT_TRUE(px.ok());
  EXPECT_LE(testing::distance(px.at(440, 960), {255, 0, 0}), 2);
  EXPECT_LE(testing::distance(px.at(640, 960), {0, 0, 255}), 2);
  EXPECT_LE(testing::distance(px.at(540, 800), {0, 0, 0}), 2);  // above the picture: letterboxed by aspect

  image.setColor(Color{1, 1, 1, 0.5f});
  screen->draw(engine);
  ASSERT_TRUE(screen->screenshot(shot));
  testing::PixelImage faded(shot);
  EXPECT_LE(testing::distance(faded.at(440, 960), {128, 0, 0}), 2);
}

TEST(Picture, IsTheLoaderOfBuiltInPictures) {
  mb::testing::TempDir dir;
  std::filesystem::rename(writeTwoColourPng(dir), dir / "logo.png");
  store::Resources resources(dir.path());
  resources.setLoader<ui::Picture>(store::Kind::Picture, loadPicture);
  auto first = resources.load<ui::Picture>("logo");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), 4);
  EXPECT_EQ(resources.load<ui::Picture>("logo"), first);
  EXPECT_FALSE(resources.load<ui::Picture>("missing"));
}

TEST(Picture, AMissingFileIsAnError) {
  auto result = decodePicture("/nonexistent/picture.png");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error().find("/nonexistent/picture.png"), std::string::npos);
  EXPECT_FALSE(loadPicture("/nonexistent/picture.png"));
}

TEST(Masks, DiscAndRingCoverage) {
  auto alphaAt = [](SDL_Surface* s, int x, int y) {
    return static_cast<int>(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] >> 24);
  };
  SDL_Surface* disc = makeMask({ui::MaskShape::Disc, 40, 40, 0});
  ASSERT_TRUE(disc);
  EXPECT_EQ(alphaAt(disc, 20, 20), 255);
  EXPECT_EQ(alphaAt(disc, 0, 0), 0);
  EXPECT_GE(alphaAt(disc, 20, 0), 250);  // the straight edges meet the solid middle seamlessly
  int edge = alphaAt(disc, 33, 5);       // on the rim at 45 degrees: partly covered
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  SDL_FreeSurface(disc);

  SDL_Surface* ring = makeMask({ui::MaskShape::Ring, 100, 100, 10});
  EXPECT_EQ(alphaAt(ring, 50, 50), 0);
  EXPECT_EQ(alphaAt(ring, 50, 4), 255);
  EXPECT_EQ(alphaAt(ring, 50, 20), 0);
  SDL_FreeSurface(ring);
}

}  // namespace
}  // namespace mb::render
