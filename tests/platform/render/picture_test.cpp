/*
 * Checks the life of a picture: loading reads its size, the first draw decodes it, and from then
 * on it lives as a texture that may be evicted and decoded again. The tests write small PNG files
 * to a temporary directory, show them on an offscreen screen, and compare screenshots, decode
 * counts and the bytes of decoded pixels still held. Broken input is covered for files, which fail
 * when drawn if only their pixels are bad, and for bytes in memory, which fail at once. The last
 * test checks the coverage of the generated disc and ring masks.
 */
#include "platform/render/picture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/render/masks.h"
#include "platform/render/screen.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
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
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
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
  // The screen has the canvas's reference size, so units are pixels and the centred square spans x
  // 340..740 and y 760..1160.
  o.rect().size = {400, 400};
  auto& image = o.add<ui::Image>();
  image.setPicture(picture);
  // The 4 x 2 picture therefore fills y 860..1060, red for x 340..540 and blue for x 540..740. The
  // probes at (440, 960) and (640, 960) sit in the middle of each half.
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
  // Half opacity over the black background halves the red: 255 * 0.5 is about 128.
  EXPECT_LE(testing::distance(faded.at(440, 960), {128, 0, 0}), 2);
}

TEST(Picture, IsTheLoaderOfBuiltInPictures) {
  mb::testing::TempDir dir;
  // Resources are asked for by name without extension, so the file has to be called logo.png for
  // "logo" to find it.
  std::filesystem::rename(writeTwoColourPng(dir), dir / "logo.png");
  store::Resources resources(dir.path());
  resources.setLoader<ui::Picture>(store::Kind::Picture, loadPicture);
  auto first = resources.load<ui::Picture>("logo");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), 4);
  // Equal pointers show that the second load shares the first picture instead of reading the file
  // again.
  EXPECT_EQ(resources.load<ui::Picture>("logo"), first);
  EXPECT_FALSE(resources.load<ui::Picture>("missing"));
}

TEST(Picture, AMissingFileIsAnError) {
  // The decoder returns an error that names the path, while loadPicture reduces the failure to a
  // null picture.
  auto result = decodePicture("/nonexistent/picture.png");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error().find("/nonexistent/picture.png"), std::string::npos);
  EXPECT_FALSE(loadPicture("/nonexistent/picture.png"));
}

// A w x h PNG in one colour.
std::string writePlainPng(const mb::testing::TempDir& dir, const std::string& name, int w, int h, Uint32 rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // The colours are passed without alpha, so the opaque top byte is added here; a null rectangle
  // fills the whole surface.
  SDL_FillRect(s, nullptr, 0xff000000u | rgb);
  std::string path = (dir / name).string();
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  return path;
}

const EncodedPicture& encoded(const std::shared_ptr<ui::Picture>& picture) {
  // A cast to a reference throws if the picture is of another type, so a test cannot go on with
  // the wrong object.
  return dynamic_cast<const EncodedPicture&>(*picture);
}

// An offscreen screen with one 200 x 200 image per picture, side by side.
struct PictureStage {
  // The screen and the reference resolution are both 600 x 200, so canvas units equal screen
  // pixels.
  std::unique_ptr<Screen> screen = Screen::openOffscreen(600, 200);
  engine::Engine engine;
  std::vector<ui::Image*> images;

  explicit PictureStage(int count) {
    auto& root = engine.create("Canvas");
    auto& canvas = root.add<ui::Canvas>();
    canvas.background = Color::rgb(0x000000);
    canvas.setReferenceResolution({600, 200});
    for (int i = 0; i < count; ++i) {
      auto& o = engine.create("Picture" + std::to_string(i), &root);
      o.rect().size = {200, 200};
      // Positions are offsets from the canvas centre: -200, 0 and 200 put the images at x 0..200,
      // 200..400 and 400..600. A fourth would fall outside the screen.
      o.rect().position = {-200.f + 200.f * float(i), 0};
      images.push_back(&o.add<ui::Image>());
    }
  }
  // Paints the whole screen and gives the screenshot's bytes.
  std::string shoot(const mb::testing::TempDir& dir) {
    // An unchanged screen skips its paint, so without this a second shot would not exercise the
    // textures again.
    screen->invalidate();
    screen->draw(engine);
    const std::string file = (dir / "shot.png").string();
    EXPECT_TRUE(screen->screenshot(file));
    return store::files::readText(file).valueOr("");
  }
};

TEST(Picture, ItsSizeComesFromTheHeaderWithoutDecoding) {
  mb::testing::TempDir dir;
  auto picture = loadPicture(writePlainPng(dir, "wide.png", 300, 120, 0x336699));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 300);
  EXPECT_EQ(picture->height(), 120);
  EXPECT_EQ(picture->name(), "wide");
  EXPECT_EQ(encoded(picture).decodes(), 0);
}

TEST(Picture, DrawnItLivesOnceAsItsTexture) {
  mb::testing::TempDir dir;
  auto picture = loadPicture(writePlainPng(dir, "blue.png", 64, 32, 0x0000ff));
  ASSERT_TRUE(picture);
  PictureStage stage(1);
  stage.images[0]->setPicture(picture);
  // The count covers the whole program, so the test compares with a baseline taken before the
  // first draw.
  const size_t decodedBefore = decodedPixelBytes();
  const std::string first = stage.shoot(dir);
  const std::string again = stage.shoot(dir);
  EXPECT_EQ(first, again);
  EXPECT_EQ(encoded(picture).decodes(), 1);
  EXPECT_TRUE(stage.screen->hasTexture(*picture));
  // One texture of 64 x 32 pixels at 4 bytes each, 8192 bytes in all.
  EXPECT_EQ(stage.screen->pictureTextureBytes(), 64u * 32u * 4u);
  EXPECT_EQ(decodedPixelBytes(), decodedBefore);  // the decoded copy went with the upload
}

TEST(Picture, FromBytesItKeepsThemAndDecodesWhenDrawn) {
  mb::testing::TempDir dir;
  auto bytes = store::files::readText(writePlainPng(dir, "ad.png", 40, 20, 0xff0000));
  ASSERT_TRUE(bytes);
  auto picture = decodePictureBytes(*bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ((*picture)->width(), 40);
  // The bytes have been accepted, yet the count of decodes starts at zero and rises only with the
  // draw below.
  EXPECT_EQ(encoded(*picture).decodes(), 0);
  PictureStage stage(1);
  stage.images[0]->setPicture(*picture);
  stage.shoot(dir);
  testing::PixelImage px((dir / "shot.png").string());
  EXPECT_LE(testing::distance(px.at(100, 100), {255, 0, 0}), 2);
  EXPECT_EQ(encoded(*picture).decodes(), 1);
}

// Textures stay within their bound: the oldest goes, and is decoded again, to the same pixels, when
// its picture is shown again.
TEST(Picture, EvictedTexturesDecodeAgainToTheSamePixels) {
  mb::testing::TempDir dir;
  const Uint32 colours[] = {0xff0000, 0x00ff00, 0x0000ff};
  std::vector<std::shared_ptr<ui::Picture>> pictures;
  for (int i = 0; i < 3; ++i)
    pictures.push_back(loadPicture(writePlainPng(dir, "p" + std::to_string(i) + ".png", 64, 64, colours[i])));
  PictureStage stage(1);
  // Room for two of the three textures: 2 * 64 * 64 * 4 = 32768 bytes.
  const size_t bound = 2 * 64 * 64 * 4;
  stage.screen->setPictureBudget(bound);
  std::vector<std::string> shots;
  for (auto& picture : pictures) {
    // The single image shows one picture at a time, so the earlier ones are off the screen and
    // free to be evicted. Drawing the third pushes out the first.
    stage.images[0]->setPicture(picture);
    shots.push_back(stage.shoot(dir));
    EXPECT_LE(stage.screen->pictureTextureBytes(), bound);
  }
  EXPECT_FALSE(stage.screen->hasTexture(*pictures[0]));
  stage.images[0]->setPicture(pictures[0]);
  EXPECT_EQ(stage.shoot(dir), shots[0]);
  // One decode for the first showing and one after the eviction.
  EXPECT_EQ(encoded(pictures[0]).decodes(), 2);
  EXPECT_EQ(encoded(pictures[2]).decodes(), 1);
  EXPECT_LE(stage.screen->pictureTextureBytes(), bound);
}

// A screen that needs more than the bound keeps all its pictures rather than decode them every frame.
TEST(Picture, TheScreensOwnPicturesAreNotEvictedForOneAnother) {
  mb::testing::TempDir dir;
  PictureStage stage(3);
  // The budget holds one texture of 16384 bytes, while the three on screen need 49152.
  stage.screen->setPictureBudget(64 * 64 * 4);
  std::vector<std::shared_ptr<ui::Picture>> pictures;
  for (int i = 0; i < 3; ++i) {
    pictures.push_back(loadPicture(writePlainPng(dir, "p" + std::to_string(i) + ".png", 64, 64, 0x808080)));
    stage.images[size_t(i)]->setPicture(pictures.back());
  }
  // Several frames are needed, because textures evicting one another would show up as extra
  // decodes from the second frame on.
  for (int frame = 0; frame < 3; ++frame) stage.shoot(dir);
  for (auto& picture : pictures) {
    EXPECT_EQ(encoded(picture).decodes(), 1);
    EXPECT_TRUE(stage.screen->hasTexture(*picture));
  }
}

// A file with a good header and broken pixels shows the placeholder and says so once in the log.
TEST(Picture, ACorruptPictureShowsThePlaceholderAndOneLogLine) {
  mb::testing::TempDir dir;
  auto good = store::files::readText(writePlainPng(dir, "good.png", 64, 64, 0xff0000));
  ASSERT_TRUE(good);
  // A PNG ends with a 12-byte end chunk, so dropping 20 bytes also removes the last 8 of the pixel
  // chunk before it. The header at the front is untouched.
  const std::string broken = good->substr(0, good->size() - 20);  // cut inside its pixel data
  const auto path = dir / "broken.png";
  ASSERT_TRUE(store::files::writeText(path, broken));
  auto picture = loadPicture(path);
  ASSERT_TRUE(picture);  // the header is sound
  PictureStage stage(1);
  stage.images[0]->setPicture(picture);
  // The mark is taken after loading, so only lines logged by the draws are counted.
  const size_t lines = log::lineCount();
  stage.shoot(dir);
  // The second paint must not try again: the failed decode is remembered, which keeps the count at
  // one and the log at one line.
  stage.shoot(dir);
  auto logged = log::linesSince(lines);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("cannot read picture"), std::string::npos);
  EXPECT_NE(logged[0].find("broken.png"), std::string::npos);
  EXPECT_EQ(encoded(picture).decodes(), 1);
  testing::PixelImage px((dir / "shot.png").string());
  EXPECT_LE(testing::distance(px.at(100, 100), {217, 217, 222}), 3);  // the soft grey placeholder
}

TEST(Picture, DownloadedBytesThatDoNotDecodeAreAnErrorAtOnce) {
  mb::testing::TempDir dir;
  auto good = store::files::readText(writePlainPng(dir, "ad.png", 64, 64, 0xff0000));
  ASSERT_TRUE(good);
  // These bytes are cut just like the broken file above, but here the caller learns of it straight
  // away and no placeholder is involved.
  EXPECT_FALSE(decodePictureBytes(good->substr(0, good->size() - 20)));
  EXPECT_FALSE(decodePictureBytes("not a picture"));
  // Compared with zero and not with a baseline, so this also relies on the tests before it having
  // released their pixels.
  EXPECT_EQ(decodedPixelBytes(), 0u);
}

TEST(Picture, AFileThatIsNoPictureIsAnError) {
  mb::testing::TempDir dir;
  ASSERT_TRUE(store::files::writeText(dir / "text.png", "not a picture at all"));
  const size_t lines = log::lineCount();
  EXPECT_FALSE(loadPicture(dir / "text.png"));
  EXPECT_EQ(log::linesSince(lines).size(), 1u);
}

TEST(Masks, DiscAndRingCoverage) {
  // Gives the alpha of one pixel, the top byte of its 32-bit value. Rows are stepped in bytes
  // because the pitch may be wider than the visible row.
  auto alphaAt = [](SDL_Surface* s, int x, int y) {
    return static_cast<int>(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] >> 24);
  };
  SDL_Surface* disc = makeMask({ui::MaskShape::Disc, 40, 40, 0});
  ASSERT_TRUE(disc);
  EXPECT_EQ(alphaAt(disc, 20, 20), 255);
  EXPECT_EQ(alphaAt(disc, 0, 0), 0);
  EXPECT_GE(alphaAt(disc, 20, 0), 250);  // the straight edges meet the solid middle seamlessly
  // The pixel's centre is 13.5 right of and 14.5 above the disc's centre, a distance of about
  // 19.8. That is within half a pixel of the radius 20, so the rim crosses it.
  int edge = alphaAt(disc, 33, 5);       // on the rim at 45 degrees: partly covered
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  SDL_FreeSurface(disc);

  // With an outer radius of 50 and a thickness of 10 the band lies 40 to 50 from the centre. The
  // probe at y = 4 is about 45.5 away, inside the band; the one at y = 20 is about 29.5 away, in
  // the hole.
  SDL_Surface* ring = makeMask({ui::MaskShape::Ring, 100, 100, 10});
  EXPECT_EQ(alphaAt(ring, 50, 50), 0);
  EXPECT_EQ(alphaAt(ring, 50, 4), 255);
  EXPECT_EQ(alphaAt(ring, 50, 20), 0);
  SDL_FreeSurface(ring);
}

}  // namespace
}  // namespace mb::render
