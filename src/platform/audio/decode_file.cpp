/*
 * Loads a whole sound file into memory and passes it to a decoder. Both public loaders go through
 * loadWith and differ only in how the decoder is chosen: loadClipFile goes by the extension, not
 * the contents.
 */
#include "platform/audio/decode.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace mb::audio {

namespace {

using DecodeFn = DecodeResult (*)(const void*, size_t, std::string);

// Past this a file is no sound of ours (ten minutes of 48 kHz stereo is 115 MB): reading it would only
// spend the memory.
constexpr std::uintmax_t kMaxFileBytes = 256 * 1024 * 1024;

DecodeResult loadWith(DecodeFn decode, const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return {nullptr, "cannot open " + path};
  // Checked before the file is opened, since opening a pipe could block. Links are followed, so a
  // link to a regular file passes.
  if (!std::filesystem::is_regular_file(status)) return {nullptr, path + " is not a regular file"};
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return {nullptr, "cannot read " + path + ": " + ec.message()};
  if (size > kMaxFileBytes)
    return {nullptr, path + " holds " + std::to_string(size) + " bytes, past the limit of " +
                         std::to_string(kMaxFileBytes)};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, "cannot open " + path};
  std::vector<char> bytes(static_cast<size_t>(size));
  in.seekg(0);
  // Fails if the file has shrunk since its size was taken; if it has grown, only the first size
  // bytes are decoded.
  if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return {nullptr, "cannot read " + path};
  return decode(bytes.data(), bytes.size(), std::filesystem::path(path).stem().string());
}

}  // namespace

DecodeResult loadWavFile(const std::string& path) { return loadWith(decodeWav, path); }

DecodeResult loadClipFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Taken as unsigned char because tolower is undefined for negative values other than EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".ogg") return loadWith(decodeOgg, path);
  // The DecodeFn parameter type selects the three-argument overload, so the default length limit
  // applies.
  if (ext == ".mp3") return loadWith(decodeMp3, path);
  if (ext == ".wav") return loadWith(decodeWav, path);
  return {nullptr, "unknown audio file type: " + path};
}

}  // namespace mb::audio
