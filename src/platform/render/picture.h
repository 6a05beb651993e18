// Pictures: PNG (and JPEG) files decoded by SDL_image into surfaces that the painter turns into
// textures when they are first drawn. Loading may run on any thread; drawing is on the main thread.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/store/result.h"
#include "platform/ui/picture.h"

namespace mb::render {

// A picture whose pixels live in an ARGB8888 surface owned by the picture.
class SurfacePicture final : public ui::Picture {
 public:
  // Takes ownership of the surface.
  explicit SurfacePicture(SDL_Surface* surface);
  ~SurfacePicture() override;
  SDL_Surface* surface() const { return surface_; }

 private:
  SDL_Surface* surface_;
};

// Decodes a picture file; the error says why it failed.
store::Result<std::shared_ptr<ui::Picture>> decodePicture(const std::filesystem::path& path);
// Decodes a picture file's bytes (a download, say).
store::Result<std::shared_ptr<ui::Picture>> decodePictureBytes(std::string_view bytes);
// The loader the app registers with store::Resources: null (and a warning in the log) on failure.
std::shared_ptr<ui::Picture> loadPicture(const std::filesystem::path& path);

}  // namespace mb::render
