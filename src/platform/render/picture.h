// Pictures: PNG (and JPEG) files, or downloaded bytes, known by their size until the painter needs their
// pixels. A picture keeps only where its encoded bytes are; the painter decodes it when it first draws
// it, uploads the pixels as a texture and frees them, so the texture is the one copy of the pixels (and
// once the texture is evicted, the next draw decodes again). A worker may decode it ahead of that draw
// (decodeAhead): the draw then takes those pixels, or waits for that decode, so a picture decodes once
// either way. Loading may run on any thread; decoding too; drawing is on the main thread.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/store/result.h"
#include "platform/ui/picture.h"

namespace mb::render {

// Decoded pixels (ARGB8888), counted while they live.
struct FreeDecoded {
  void operator()(SDL_Surface* surface) const;
};
using DecodedPixels = std::unique_ptr<SDL_Surface, FreeDecoded>;
// The bytes of decoded pixels alive now, in every thread: none once the painter has uploaded them.
size_t decodedPixelBytes();

class EncodedPicture final : public ui::Picture {
 public:
  EncodedPicture(int width, int height, std::filesystem::path file, std::shared_ptr<const std::string> bytes);
  // The pixels, decoded afresh from the file or the bytes; the error says why that failed.
  store::Result<DecodedPixels> decode() const;
  // How often decode ran, so tests can see what was decoded when, and on which thread it last ran.
  int decodes() const { return decodes_.load(); }
  std::thread::id lastDecodeThread() const;

  // Only while a painter lives (someone will draw), and only when no texture of it lives.
  void decodeAhead() const override;
  void dropAhead() const override;
  // For a painter making its texture: the pixels decoded ahead (waiting for that decode if it runs), else
  // decoded now. The picture then counts as having a texture, so nothing decodes it ahead, until the
  // painter calls textureGone; a picture that failed stays counted (it is not drawn again).
  store::Result<DecodedPixels> pixelsForTexture() const;
  void textureGone() const;

 private:
  std::filesystem::path file_;                // empty for a picture from bytes
  std::shared_ptr<const std::string> bytes_;  // null for a picture from a file
  mutable std::atomic<int> decodes_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable decoded_;  // a decode ahead ended
  mutable std::thread::id lastDecodeThread_;
  mutable bool decodingAhead_ = false;
  mutable bool keepAhead_ = false;  // false once dropAhead came while the decode ran
  mutable std::optional<store::Result<DecodedPixels>> ahead_;
  mutable int textures_ = 0;
};

// Painters alive now: pictures decode ahead only while one can draw them.
void countPainter(int change);

// A picture file: its size from the header (a PNG's, without decoding), the pixels left in the file.
// The error says why it cannot be a picture.
store::Result<std::shared_ptr<ui::Picture>> decodePicture(const std::filesystem::path& path);
// A picture from its encoded bytes (a download, say), which it keeps. Decoded once here, so bytes that
// are no picture fail now rather than at their first draw.
store::Result<std::shared_ptr<ui::Picture>> decodePictureBytes(std::string_view bytes);
// The loader the app registers with store::Resources: null (and a warning in the log) on failure.
std::shared_ptr<ui::Picture> loadPicture(const std::filesystem::path& path);

}  // namespace mb::render
