#include "platform/audio/decode.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

namespace mb::audio {

namespace {

using DecodeFn = DecodeResult (*)(const void*, size_t, std::string);

DecodeResult loadWith(DecodeFn decode, const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {nullptr, "cannot open " + path};
  const std::streamoff size = in.tellg();
  if (size < 0) return {nullptr, "cannot read " + path};
  std::vector<char> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return {nullptr, "cannot read " + path};
  return decode(bytes.data(), bytes.size(), std::filesystem::path(path).stem().string());
}

}  // namespace

DecodeResult loadWavFile(const std::string& path) { return loadWith(decodeWav, path); }

DecodeResult loadClipFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".ogg") return loadWith(decodeOgg, path);
  if (ext == ".mp3") return loadWith(decodeMp3, path);
  if (ext == ".wav") return loadWith(decodeWav, path);
  return {nullptr, "unknown audio file type: " + path};
}

}  // namespace mb::audio
