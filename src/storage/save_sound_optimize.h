// SaveSoundOptimize: owns every sound file the app writes. The user's saves go to the "Sound" folder of
// the public download folder, the cache of fetched sounds to the app data folder. Also the storage
// permissions, the WAV encoder, the cache's download and read-back, and opening those folders.
//
// A static utility with no state of its own. Its parts:
//   wav_encoding.cpp    GetWav and its helpers (16-bit PCM, the layout below)
//   sound_files.cpp     the storage roots, GetSoundFolderPath, Save
//   permissions.cpp     RequestPermission, CheckAndRequestPermissions
//   sound_cache.cpp     DownloadAudioByUrl, LoadAudioFromStorage
//   folder_opening.cpp  OpenSoundFolder, OpenFolderByURL and the phone's three opening strategies
//   system_sounds.cpp   the default ringtone, notification and alarm sounds
//
// Threading: main thread only, except the encoder (GetWav, ConvertAndWrite, WriteHeader,
// AddDataToBuffer), which touches nothing shared and runs on any thread, and Save into the app data
// folder (isDownloadUrl), which the fetch cache runs on the HTTP worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/engine/routine.h"
#include "platform/os/phone/phone_bridge.h"
#include "platform/store/result.h"

namespace mb {

// A clip's shape and its interleaved float samples (`samples` frames of `channels` values each), as the
// encoder reads them.
struct ClipSamples {
  int channels = 0;
  int frequency = 0;
  size_t samples = 0;
  std::span<const float> data;
};

// A WAV file in memory: `length` valid bytes at the start of `buffer`, which may be longer.
struct WavBuffer {
  std::vector<uint8_t> buffer;
  size_t length = 0;
  size_t writtenSamples = 0;  // interleaved values in the data chunk
};

// The outcome of a save: the target path, whether the file was written, and whether it replaced a file
// that stood there before.
struct SaveOutcome {
  std::string path;
  store::Status status;
  bool replaced = false;
  bool written() const { return status.ok(); }
};

// Hands over a cached or downloaded clip and its cache path; both empty on failure.
using AudioLoaded = std::function<void(audio::ClipPtr clip, std::string path)>;

class SaveSoundOptimize {
 public:
  SaveSoundOptimize() = delete;

  static constexpr size_t HeaderSize = 44;
  static constexpr float RescaleFactor = 32767.0f;

  // Folders. GetSoundFolderPath creates the folder (with its parents) when it is missing.
  static std::string GetDownloadDirectory();
  static std::string GetSoundFolderPath();

  // Writes `clip` as a WAV file and returns the target path, also when writing failed. The root is the app
  // data folder when isDownloadUrl, else the download directory; ".wav" is appended unless the name ends in it
  // (any case). A name that climbs out of its root ("..", absolute, a backslash) is refused and writes
  // nothing. The file is replaced atomically, so it never holds half a WAV.
  static std::string Save(const std::string& filename, const audio::ClipPtr& clip, bool trim, bool isDownloadUrl);
  // Save, telling whether the file was written.
  static SaveOutcome SaveFile(const std::string& filename, const audio::ClipPtr& clip, bool trim, bool isDownloadUrl);

  // Permissions. RequestPermission completes with true when all three are granted. CheckAndRequestPermissions
  // is a frame routine: it asks for those not granted yet and waits until they are.
  static engine::Task<bool> RequestPermission();
  static engine::Routine CheckAndRequestPermissions();

  // WAV encoding. The layout: "RIFF", length - 8, "WAVE", "fmt ", 16, 1 (PCM), channels, frequency,
  // frequency * channels * 2, channels * 2, 16, "data", samples * 2, then the samples as signed 16-bit
  // values, little-endian, interleaved. Each sample is the float times RescaleFactor truncated toward zero,
  // unclamped; a product out of 32-bit range (infinite, NaN) gives 0. With trim, leading and trailing values
  // that round to 0 are left out.
  static WavBuffer GetWav(const audio::Clip& clip, bool trim);
  static WavBuffer GetWav(const ClipSamples& clip, bool trim);
  static WavBuffer ConvertAndWrite(const ClipSamples& clip, bool trim);
  static void WriteHeader(std::vector<uint8_t>& buffer, const ClipSamples& clip, size_t length, size_t samples);
  static void AddDataToBuffer(std::vector<uint8_t>& buffer, size_t& offset, std::span<const uint8_t> bytes);

  // The fetch cache. DownloadAudioByUrl is a frame routine: it gets URL + ".mp3", caches it as
  // "Sound/" + its last segment + ".wav" in the app data folder and hands over the clip; the cache file is
  // encoded and written on the HTTP worker. LoadAudioFromStorage reads a cached file back; an entry that is
  // no WAV (or no regular file, or too large) is removed so a download can replace it.
  static engine::Routine DownloadAudioByUrl(std::string URL, AudioLoaded onComplete);
  static void LoadAudioFromStorage(const std::string& filepath, const AudioLoaded& onComplete);

  // Opening folders: the sound folder, the cache of fetched sounds ("Sound/" in the app data folder), made
  // when missing. On the desktop a handler's failure is told to the user (HandoffNotice); else it is logged.
  static void OpenSoundFolder();
  static void OpenFolderByURL();
  static void OpenFolderNative(const std::string& folderPath);
  static bool TryOpenWithFileUri(const std::string& path);
  static bool TryOpenWithContentUri(const std::string& path);
  static void OpenWithFileManagerApp(const std::string& path);
  static store::Status StartActivity(const os::Intent& intent);

  // Default sounds. CheckAndRequestWriteSettingsPermission sets the sound when the app may change system
  // sounds, else opens the screen where the user allows it; true only when the sound was set.
  // SetRingtoneFromWAV makes the file the default of the first kind whose flag is set (ringtone,
  // notification, alarm): a phone registers it with the media store first; the desktop copies it into the
  // user's sound theme. CanWriteSystemSettings is always true on the desktop.
  static bool CheckAndRequestWriteSettingsPermission(const std::string& filePath, bool isRingtone, bool isNotification,
                                                     bool isAlarm);
  static bool CanWriteSystemSettings();
  static void RequestWriteSettingsPermission();
  static bool SetRingtoneFromWAV(const std::string& filePath, bool isRingtone, bool isNotification, bool isAlarm);
  // Desktop: whether the session uses the user's sound theme, and switching back to the theme from before
  // (its name; none when there was nothing to restore or the switch failed).
  static bool DesktopSoundThemeInUse();
  static std::optional<std::string> RestorePreviousSoundTheme();
};

}  // namespace mb
