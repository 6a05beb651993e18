#include "platform/render/picture.h"

#include <SDL_image.h>

#include "platform/store/log.h"

namespace mb::render {

SurfacePicture::SurfacePicture(SDL_Surface* surface)
    : ui::Picture(surface ? surface->w : 0, surface ? surface->h : 0), surface_(surface) {}

SurfacePicture::~SurfacePicture() { SDL_FreeSurface(surface_); }

namespace {
store::Result<std::shared_ptr<ui::Picture>> toPicture(SDL_Surface* loaded, const std::string& what,
                                                      const std::string& name) {
  if (!loaded) return store::Error{"cannot read picture " + what + ": " + IMG_GetError()};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return store::Error{"cannot convert picture " + what + ": " + SDL_GetError()};
  auto picture = std::make_shared<SurfacePicture>(argb);
  picture->setName(name);
  return std::shared_ptr<ui::Picture>(std::move(picture));
}
}  // namespace

store::Result<std::shared_ptr<ui::Picture>> decodePicture(const std::filesystem::path& path) {
  return toPicture(IMG_Load(path.c_str()), path.string(), path.stem().string());
}

store::Result<std::shared_ptr<ui::Picture>> decodePictureBytes(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return store::Error{"cannot read picture: too large"};
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return toPicture(source ? IMG_Load_RW(source, 1) : nullptr, "from memory", "");
}

std::shared_ptr<ui::Picture> loadPicture(const std::filesystem::path& path) {
  auto picture = decodePicture(path);
  if (!picture) {
    log::warning(picture.error());
    return nullptr;
  }
  return std::move(picture).value();
}

}  // namespace mb::render
