#include "app/program.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/display.h"
#include "app/remote_control.h"
#include "app/scenes.h"
#include "app/script_readouts.h"
#include "app/sdk_backends.h"
#include "core/services.h"
#include "menus/output_notice.h"
#include "menus/quick_keys.h"
#include "menus/unsaved_notice.h"
#include "platform/audio/latency_probe.h"
#include "platform/audio/system.h"
#include "platform/automation/script.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/os/desktop/desktop_notifications.h"
#include "platform/os/os.h"
#include "platform/render/screen.h"
#include "platform/sdk/consent/desktop_consent.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/store/resources.h"
#include "platform/store/settings.h"
#include "platform/store/write_behind.h"
#include "platform/tween/tweens.h"
#include "platform/ui/input.h"
#include "playback/clip_loader.h"
#include "playback/sound_output.h"
#include "scenes/popups/consent_form.h"

namespace mb::app {

namespace {

constexpr const char* kPrefsFile = "prefs.db";
// This program is the desktop build; a phone build chooses "phone" with its bridge.
constexpr const char* kOsBackend = "desktop";
// Headless runs schedule nothing outside the process; their log shows what would have been.
constexpr const char* kHeadlessOsBackend = "headless";

// SIGTERM (also what ends the programs of a closing session) and SIGHUP quit the app the normal way, so
// its components see the quit and the reminders get scheduled.
volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int) { g_stopSignal = 1; }

void catchStopSignals() {
  struct sigaction action{};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

// The command-line jobs that run instead of the app; none when the app should start.
std::optional<int> runReminderCommand(const Options& options) {
  if (options.removeReminders) return os::removeReminders();
  if (options.postReminder > 0) return os::postReminder(options.postReminder, engine::DeviceClock{}.now(0));
  return std::nullopt;
}

bool openDataDir(const Options& options) {
  auto dir = store::files::dataDir();
  if (auto st = store::files::createDirectories(dir); !st) {
    std::cerr << "memeboard: cannot create the app data folder " << dir << ": " << st.error() << "\n";
    return false;
  }
  if (auto st = log::openFile(dir / log::kFileName); !st) log::warning("no log file: " + st.error());
  if (auto st = os::selectBackend(options.headless ? kHeadlessOsBackend : kOsBackend); !st) log::error(st.error());
  return true;
}

void loadSettings(const Options& options, store::Settings& settings) {
  if (auto text = store::resources().loadText("settings")) {
    if (auto st = settings.loadJson(*text); !st) log::error("settings: " + st.error());
  } else {
    log::error("settings: the built-in settings file is missing");
  }
  for (auto& [key, value] : options.settings) settings.override(key, value);
}

// A kill during an atomic replacement leaves its temp file beside the target: the catalogue in the data
// folder, a cache entry, a saved sound.
void removeTempsLeftByAKill() {
  const std::filesystem::path folders[] = {store::files::dataDir(), store::files::dataPath("Sound"),
                                           os::downloadDirectory() / "Sound"};
  for (const auto& folder : folders)
    for (const auto& temp : store::files::removeStaleTemps(folder))
      log::warning("removed " + temp.string() + ", left by a write that was cut off");
}

// Limits on what the content server may cost: the length a fetched sound may decode to, the time a
// transfer may take. And an authority to trust besides the system's (the local one of scripts/run).
net::HttpConfig httpLimits() {
  const auto& settings = store::settings();
  net::HttpConfig config;
  config.extraCaFile = settings.get("extra_ca_file");
  config.maxClipSeconds = settings.getPositive("max_clip_seconds", config.maxClipSeconds);
  config.transferTimeoutSeconds =
      long(settings.getPositive("transfer_timeout_seconds", double(config.transferTimeoutSeconds)));
  return config;
}

// Clips decode when first needed (a tap, or the worker ahead of taps on the page shown), at the sound
// device's rate.
void registerLoaders(int clipRate, const store::Settings& settings) {
  const double clipCacheMb = settings.getPositive(kClipCacheSetting, kDefaultClipCacheMb);
  RegisterClipLoader(store::resources(), clipRate, std::size_t(clipCacheMb * 1024 * 1024));
  registerPictureLoader();
}

// One frame of the program: input, the engine's frame, the screen.
struct Loop {
  engine::Engine& engine;
  Display& display;
  ui::Input& input;
  audio::System& audio;
  audio::LatencyProbe& probe;
  double step;  // headless frame step; windowed frames measure real time

  // The wait ends early when input arrives, so it is read, and a press plays, before the frame draws.
  void frame() {
    if (g_stopSignal) engine.quit();
    const double seconds = display.realtime() ? display.elapsedSinceLastFrame() : step;
    display.pumpEvents(input, engine);
    engine.frame(seconds);
    display.draw(engine);
  }
};

automation::ScriptHooks scriptHooks(Loop& loop) {
  automation::ScriptHooks h;
  h.frame = [&loop] { loop.frame(); };
  h.frameStep = [&loop](double seconds) { loop.step = seconds; };
  h.tap = [&loop](engine::SceneObject& o, std::string& error) {
    if (loop.input.tap(o)) return true;
    error = "could not be tapped (covered or off screen)";
    return false;
  };
  h.pointer = [&loop](automation::PointerPhase phase, float x, float y) {
    switch (phase) {
      case automation::PointerPhase::Down: return loop.input.pointerDown(x, y);
      case automation::PointerPhase::Move: return loop.input.pointerMove(x, y);
      case automation::PointerPhase::Up: return loop.input.pointerUp(x, y);
    }
  };
  h.press = [&loop](engine::SceneObject& o, std::string& error) {
    const std::optional<Vec2> at = loop.input.screenCenter(o);
    if (!at) return error = "is not on screen", false;
    loop.probe.mark();
    loop.display.queuePress(*at);
    return true;
  };
  h.soundLatency = [&loop] { return loop.probe.millisecondsToSound(); };
  h.redraw = [&loop](bool cold) { return loop.display.redraw(loop.engine, cold); };
  h.drag = [&loop](engine::SceneObject& o, float dx, float dy, std::string& error) {
    if (loop.input.drag(o, dx, dy)) return true;
    error = "could not be dragged (covered or off screen)";
    return false;
  };
  h.key = [&loop](const std::string& name, std::string&) {
    loop.input.key(name);
    return true;
  };
  h.type = [&loop](const std::string& utf8) { loop.input.text(utf8); };
  h.screenshot = [&loop](const std::string& file, std::string& error) {
    return loop.display.screenshot(loop.engine, file, error);
  };
  h.network = [](bool on) { net::setReachabilityOverride(on); };
  h.window = [&loop](bool visible) { loop.display.changeWindow(visible); };
  addReadouts(h, loop.audio);
  return h;
}

int runScript(const Options& options, Loop& loop) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (options.script != "-") {
    file.open(options.script);
    if (!file) {
      std::cerr << "memeboard: cannot read script " << options.script << "\n";
      return 2;
    }
    in = &file;
  }
  automation::ScriptRunner runner(loop.engine, scriptHooks(loop), std::cout);
  auto result = runner.run(*in);
  if (!result.ok) {
    std::cerr << "script failed: " << result.error << "\n";
    log::error("script failed: " + result.error);
    return 1;
  }
  return 0;
}

// The window's clipboard, for os::copyText.
store::Status copyToWindowClipboard(const std::string& text) {
  std::string error;
  if (render::Screen::copyToClipboard(text, error)) return {};
  return store::Error{error};
}

}  // namespace

int run(const Options& options) {
  // Every outside facility is built in this function, once, and installed for the run: first the
  // folders of the command line and where failed writes of user state are reported, then each service
  // as it is made (each scope adds what is made by then). Declared so they die in the right order: the
  // HTTP client first (its queued completions then do nothing), then the engine and its components,
  // then the sound settings (the virtual microphone goes), then the sound device their sources play on
  // and the store they write.
  core::Services services{
      .dataDir = options.dataDir, .downloads = options.downloadDir, .writeFailures = ReportUnsavedData};
  core::ServiceScope installedFolders(services);
  // A trigger or a second window goes to the running app; the reminder jobs run beside it.
  const bool reminderJob = options.removeReminders || options.postReminder > 0;
  if (!options.control.empty()) {
    if (auto status = SendControl(options)) return *status;
  } else if (!options.headless && !reminderJob) {
    if (auto status = BringRunningAppForward(options)) return *status;
  }
  if (!openDataDir(options)) return 1;
  if (auto status = runReminderCommand(options)) {
    log::closeFile();
    return *status;
  }
  catchStopSignals();
  log::info(std::string("memeboard ") + MEMEBOARD_VERSION + " starting, data in " + store::files::dataDir().string());

  store::Settings settings;
  loadSettings(options, settings);
  removeTempsLeftByAKill();
  store::Prefs prefs = store::Prefs::open(store::files::dataPath(kPrefsFile));
  audio::LatencyProbe probe;  // the automation's sound-latency read-out
  audio::Config audioConfig;
  audioConfig.tap = audio::LatencyProbe::tap;
  audioConfig.tapUser = &probe;
  audioConfig.kind = options.audio == "sdl" ? audio::DeviceKind::Sdl : audio::DeviceKind::Null;
  audioConfig.log = [](const std::string& line) { log::warning(line); };
  audioConfig.onOutputChange = ReportOutputChange;
  audio::System audio(audioConfig);
  registerLoaders(audio.rate(), settings);
  // Only a real sound device makes a virtual microphone: headless runs never touch the sound server.
  SoundOutput output(audio, audio::openVirtualMic(audio.device() == audio::DeviceKind::Sdl ? "pulse" : "none"));
  services.audio = &audio;
  services.output = &output;
  services.prefs = &prefs;
  services.settings = &settings;
  core::ServiceScope installed(services);
  engine::Engine engine;
  engine.onError = [](const std::string& line) { log::error(line); };
  tween::Tweens::install(engine);
  net::HttpConfig httpConfig = httpLimits();
  httpConfig.clipRate = audio.rate();
  net::HttpClient http([&engine](std::function<void()> work) { engine.mainQueue().post(std::move(work)); },
                       httpConfig);
  // The client posts its completions to the engine, so it is built, and installed, after it.
  services.http = &http;
  core::ServiceScope installedHttp(services);
  // The sdk backends (ad network, remote configuration, analytics sinks) are chosen from the settings.
  SdkBackends sdkBackends(engine, http);
  services.sdk = sdkBackends.services();
  core::ServiceScope installedSdk(services);
  store::writeBehind().start();  // the catalogue and the preference store are written off the tap path
  engine.addSystem(engine::Phase::FrameStart, [&audio](engine::Engine& e) {
    store::writeBehind().deliver();
    if (audio.device() == audio::DeviceKind::Null)
      audio.pump(e.time().unscaledDeltaTime);
    else
      audio.update(e.time().unscaledDeltaTime);
  });

  auto display = openDisplay(options);
  if (!display) return 1;
  ui::Input input(engine);
  QuickKeys keys(engine, input);
  display->setVisibilityListener([&sdkBackends](bool visible) { sdkBackends.windowVisible(visible); });
  std::unique_ptr<ControlListener> control;
  if (!options.headless) {
    control = std::make_unique<ControlListener>(*display, options.control);
    engine.addSystem(engine::Phase::FrameStart, [&control](engine::Engine&) { control->poll(); });
  }
  Loop loop{engine, *display, input, audio, probe, options.frameStep};

  // The consent form is drawn in the app's own UI, over whichever scene is up.
  sdk::consent::DesktopConsentConfig consentConfig;
  consentConfig.region = store::settings().get("consent_region", "auto");
  consentConfig.presenter = [&engine](std::function<void(sdk::consent::Decision)> chosen) {
    scenes::showConsentForm(engine, std::move(chosen));
  };
  sdk::consent::DesktopConsent consent(consentConfig);
  services.clipboard = copyToWindowClipboard;
  services.consent = &consent;
  core::ServiceScope installedWindow(services);

  registerScenes(engine);
  engine.loadScene(options.demo == "ui" ? kGallerySceneName : kFirstSceneName);

  int status = 0;
  if (!options.script.empty()) {
    status = runScript(options, loop);
  } else if (options.headless) {
    for (int i = 0; i < kHeadlessDemoFrames && !engine.quitRequested(); ++i) loop.frame();
  } else {
    while (!engine.quitRequested()) loop.frame();
  }
  if (!options.screenshot.empty()) {
    std::string error;
    if (display->screenshot(engine, options.screenshot, error))
      log::info("screenshot written to " + options.screenshot);
    else
      log::error("screenshot failed: " + error);
  }
  engine.quit();
  store::resources().stopWorker();
  store::writeBehind().stop();
  prefs.save();
  log::info("memeboard stopped");
  log::closeFile();
  return status;
}

}  // namespace mb::app
