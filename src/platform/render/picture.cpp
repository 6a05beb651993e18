#include "platform/render/picture.h"

#include <SDL_image.h>

#include "platform/store/log.h"

namespace mb::render {

SurfacePicture::SurfacePicture(SDL_Surface* surface)
    : ui::Picture(surface ? surface->w : 0, surface ? surface->h : 0), surface_(surface) {}

SurfacePicture::~SurfacePicture() { SDL_FreeSurface(surface_); }

store::Result<std::shared_ptr<ui::Picture>> decodePicture(const std::filesystem::path& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return store::Error{"cannot read picture " + path.string() + ": " + IMG_GetError()};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return store::Error{"cannot convert picture " + path.string() + ": " + SDL_GetError()};
  auto picture = std::make_shared<SurfacePicture>(argb);
  picture->setName(path.stem().string());
  return std::shared_ptr<ui::Picture>(std::move(picture));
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
