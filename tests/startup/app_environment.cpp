#include "startup/app_environment.h"

#include <fstream>
#include <memory>

#include "localization/custom_localization.h"
#include "platform/audio/clip.h"
#include "platform/os/system_sounds.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/resources.h"
#include "platform/ui/picture.h"

namespace mb::testing {

namespace {

// Handles stand in for the real decoders: tests check which paths resolve, not the pixels or samples.
void installStandInLoaders() {
  auto& resources = store::resources();
  resources.setLoader<ui::Picture>(store::Kind::Picture,
                                   [](const std::filesystem::path&) { return std::make_shared<ui::Picture>(4, 4); });
  resources.setLoader<audio::Clip>(store::Kind::Clip, [](const std::filesystem::path& file) {
    // 80 zero samples at 8000 Hz make 10 ms of mono silence, named after the file: "Sound/a.wav"
    // becomes "a".
    auto clip = audio::Clip::fromInt16(file.stem().string(), 1, 8000, std::vector<int16_t>(80, 0));
    return std::const_pointer_cast<audio::Clip>(clip);
  });
}

void resetLocalization() {
  CustomLocalization::dictionary.clear();
  CustomLocalization::data.clear();
  CustomLocalization::currentLanguageData.reset();
  CustomLocalization::currentLanguage = LanguageType::UNKNOWN;
  // Handlers left here could belong to objects of an earlier test.
  CustomLocalization::UpdateLanguageEvent.clear();
  CustomLocalization::m_LocalizingData.clear();
}

}  // namespace

// Relies on the member order in the header: resources_ exists before its path is taken here, and
// resourceStore_ is built from resourceRoot_ afterwards.
AppEnvironment::AppEnvironment(std::filesystem::path resourceRoot)
    : resourceRoot_(resourceRoot.empty() ? resources_.path() : std::move(resourceRoot)), logMark_(log::lineCount()) {
  log::setStderrLevel(log::Level::Off);
  installStandInLoaders();
  resetLocalization();
  sandboxDesktopSounds(data_.path());
}

AppEnvironment::~AppEnvironment() {
  store::resources().stopWorker();  // a clip it decodes ahead of taps would land in the next test
  resetLocalization();
}

void AppEnvironment::addResource(const std::string& relativePath, const std::string& content) const {
  auto file = resourceRoot_ / relativePath;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

std::vector<std::string> AppEnvironment::logLines() const { return log::linesSince(logMark_); }

void sandboxDesktopSounds(const std::filesystem::path& folder) {
  os::setDesktopSoundTheme({folder / "xdg-data", "memeboard", [](const std::vector<std::string>&) {
                              return store::Result<std::string>(store::Error{"no gsettings in tests"});
                            }});
}

std::filesystem::path appAssets() { return sourceDir() / "assets"; }

}  // namespace mb::testing
