/*
 * Turns picture files and encoded bytes into EncodedPicture objects that know their size, and
 * decodes their pixels on demand. The loaders take a PNG file's size from its header, or else
 * decode once to measure. Decoded pixels come out of toArgb, which adds their bytes to a global
 * count that FreeDecoded takes off again. A worker and the painter meet under the picture's mutex:
 * decodeAhead leaves its result in ahead_, pixelsForTexture takes it or waits for it, and
 * dropAhead discards it.
 */
#include "platform/render/picture.h"

#include <SDL_image.h>

#include <array>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/store/log.h"

namespace mb::render {

namespace {

constexpr int kMaxSide = 16384;  // past any texture a renderer makes
std::atomic<size_t> g_decodedBytes{0};
std::atomic<int> g_painters{0};

// Uses the pitch, so row padding counts too: 100x50 pixels in ARGB8888 with a pitch of 400 are
// 20000 bytes.
size_t bytesOf(const SDL_Surface* s) { return size_t(s->pitch) * size_t(s->h); }

struct Size {
  int width = 0, height = 0;
};

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would overflow
// an int. The bytes 00 00 02 1C give 540.
uint32_t bigEndian(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A PNG's size from its first chunk, which the format requires to be IHDR; none for anything else.
std::optional<Size> pngSize(std::string_view head) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  // The 24 bytes are the signature (8), the chunk's length (4) and type (4), then width (4) and
  // height (4). A shorter head gives no size, and decodePicture then decodes instead.
  if (head.size() < 24 || head.substr(0, 8) != std::string_view(kSignature, 8) || head.substr(12, 4) != "IHDR")
    return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const uint32_t w = bigEndian(p + 16), h = bigEndian(p + 20);
  // Compared while still unsigned: cast first, a width of 0x80000000 would turn negative and pass
  // the upper bound.
  if (w == 0 || h == 0 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide)) return std::nullopt;
  return Size{int(w), int(h)};
}

// Converts what SDL_image decoded, taking it over.
store::Result<DecodedPixels> toArgb(SDL_Surface* loaded, const std::string& what) {
  // A null surface is accepted here, so callers can pass SDL_image's result on unchecked.
  if (!loaded) return store::Error{"cannot read picture " + what + ": " + IMG_GetError()};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return store::Error{"cannot convert picture " + what + ": " + SDL_GetError()};
  // Counted once the conversion has succeeded, so the deleter later subtracts exactly what was
  // added.
  g_decodedBytes += bytesOf(argb);
  return DecodedPixels(argb);
}

store::Result<DecodedPixels> decodeBytes(std::string_view bytes, const std::string& what) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return store::Error{"cannot read picture " + what + ": too large"};
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 has SDL_image close the source, also when loading fails.
  return toArgb(source ? IMG_Load_RW(source, 1) : nullptr, what);
}

// A picture's size by decoding it once and letting the pixels go: for formats whose header we do not
// parse, and for downloads, which must prove whole before they are shown.
store::Result<Size> sizeByDecoding(const EncodedPicture& probe, const std::string& what) {
  // The probe may carry a size of 0x0, as decode does not look at it.
  auto pixels = probe.decode();
  if (!pixels) return store::Error{pixels.error()};
  const Size size{(*pixels)->w, (*pixels)->h};
  if (size.width > kMaxSide || size.height > kMaxSide) return store::Error{"picture " + what + " is too large"};
  return size;
}

store::Result<std::shared_ptr<ui::Picture>> made(Size size, std::filesystem::path file,
                                                 std::shared_ptr<const std::string> bytes, std::string name) {
  auto picture = std::make_shared<EncodedPicture>(size.width, size.height, std::move(file), std::move(bytes));
  picture->setName(std::move(name));
  return std::shared_ptr<ui::Picture>(std::move(picture));
}

}  // namespace

void FreeDecoded::operator()(SDL_Surface* surface) const {
  if (!surface) return;
  // Subtracted before the surface is freed, because bytesOf reads its fields.
  g_decodedBytes -= bytesOf(surface);
  SDL_FreeSurface(surface);
}

size_t decodedPixelBytes() { return g_decodedBytes.load(); }

EncodedPicture::EncodedPicture(int width, int height, std::filesystem::path file,
                               std::shared_ptr<const std::string> bytes)
    : ui::Picture(width, height), file_(std::move(file)), bytes_(std::move(bytes)) {}

store::Result<DecodedPixels> EncodedPicture::decode() const {
  {
    // The lock covers the thread id alone; decoding runs outside it, so it does not hold up the
    // picture's other methods.
    std::lock_guard lock(mutex_);
    lastDecodeThread_ = std::this_thread::get_id();
  }
  ++decodes_;
  if (bytes_) return decodeBytes(*bytes_, name().empty() ? "from memory" : name());
  return toArgb(IMG_Load(file_.c_str()), file_.string());
}

std::thread::id EncodedPicture::lastDecodeThread() const {
  std::lock_guard lock(mutex_);
  return lastDecodeThread_;
}

// Claims the decode under the lock, decodes without it, then publishes under it again. The claim
// keeps two workers from decoding the same picture ahead at once.
void EncodedPicture::decodeAhead() const {
  {
    std::lock_guard lock(mutex_);
    if (g_painters.load() == 0 || textures_ > 0 || decodingAhead_ || ahead_) return;
    decodingAhead_ = true;
    keepAhead_ = true;
  }
  auto pixels = decode();
  std::lock_guard lock(mutex_);
  decodingAhead_ = false;
  // A failure is kept as well, so the draw gets the error without a second decode.
  if (keepAhead_) ahead_.emplace(std::move(pixels));
  decoded_.notify_all();
}  // pixels no one wants are freed here

void EncodedPicture::dropAhead() const {
  // Declared before the lock, so the pixels are freed after the mutex is released.
  std::optional<store::Result<DecodedPixels>> dropped;
  std::lock_guard lock(mutex_);
  keepAhead_ = false;
  dropped.swap(ahead_);
}

store::Result<DecodedPixels> EncodedPicture::pixelsForTexture() const {
  std::unique_lock lock(mutex_);
  // Counted before the wait, so no new decode ahead can start in the meantime.
  ++textures_;
  keepAhead_ = true;  // a decode running now is this draw's
  decoded_.wait(lock, [this] { return !decodingAhead_; });
  if (ahead_) {
    store::Result<DecodedPixels> pixels = std::move(*ahead_);
    // Moving out of an optional leaves it engaged; without the reset, decodeAhead would believe
    // that pixels still wait.
    ahead_.reset();
    return pixels;
  }
  // decode takes the same mutex, which is not recursive, so holding it here would deadlock.
  lock.unlock();
  return decode();
}

void EncodedPicture::textureGone() const {
  std::lock_guard lock(mutex_);
  if (textures_ > 0) --textures_;
}

void countPainter(int change) { g_painters += change; }

store::Result<std::shared_ptr<ui::Picture>> decodePicture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return store::Error{"cannot read picture " + path.string() + ": " + std::strerror(errno)};
  std::array<char, 24> head{};
  in.read(head.data(), head.size());
  const std::string name = path.stem().string();
  // gcount is what was really read, so a file under 24 bytes yields a short head, not one padded
  // with zeros.
  if (auto size = pngSize({head.data(), size_t(in.gcount())})) return made(*size, path, nullptr, name);
  auto size = sizeByDecoding(EncodedPicture(0, 0, path, nullptr), path.string());
  if (!size) return store::Error{size.error()};
  return made(*size, path, nullptr, name);
}

store::Result<std::shared_ptr<ui::Picture>> decodePictureBytes(std::string_view bytes) {
  // The view's owner may let go of the bytes after this call, so they are copied once; the probe
  // and the finished picture share that copy.
  auto kept = std::make_shared<const std::string>(bytes);
  auto size = sizeByDecoding(EncodedPicture(0, 0, {}, kept), "from memory");
  if (!size) return store::Error{size.error()};
  return made(*size, {}, std::move(kept), "");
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
