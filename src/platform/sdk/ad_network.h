// An ad network as the app's ad managers see it: load, test, show and hide one ad per format, with
// the format's callbacks. The mediation network and the direct network are two instances of it.
//
// Backends: null/ (never fills), fake/ (scripted by tests), house/ (the desktop house ads).
//
// Threading: main thread only. Every callback and every completion is raised on a later frame on the
// main thread (through the engine's main-thread queue), never inside the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace mb::sdk {

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen, Rectangle, Collapsible, NativeOverlay };
inline constexpr AdFormat kAllAdFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded,   AdFormat::Banner,
                                             AdFormat::AppOpen,      AdFormat::Rectangle,  AdFormat::Collapsible,
                                             AdFormat::NativeOverlay};

// The name a format has in the house-ad index ("interstitial", "rewarded", "banner", "app_open",
// "rectangle_banner", "collapsible_banner", "native_overlay").
std::string_view formatKey(AdFormat format);
std::optional<AdFormat> formatFromKey(std::string_view key);
// The label a mediation impression carries ("INTER", "REWARDED", "BANNER", ...).
std::string_view formatLabel(AdFormat format);

enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
std::string_view precisionName(PrecisionType precision);

// One paid impression, as the network reports it.
struct AdImpression {
  std::string adUnitId;
  std::string format;  // formatLabel of the ad
  std::string networkName;
  std::string placement;
  std::string networkPlacement;
  std::string creativeId;
  std::string country;
  std::string dspName;
  std::string waterfallName;
  std::string revenuePrecision;  // as text: "estimated", "exact", ...
  double revenue = -1;           // in US dollars; negative when the network has no figure
  int64_t valueMicros = 0;       // the same amount in micros of currencyCode
  std::string currencyCode = "USD";
  PrecisionType precision = PrecisionType::Unknown;
  std::optional<std::string> adSourceName;  // of the loaded adapter; none without adapter info
};

// The callbacks of one format. Any may be empty.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> loadFailed;
  std::function<void()> displayed;  // on screen (full screen opened, banner shown)
  std::function<void(const std::string& error)> displayFailed;
  std::function<void()> clicked;
  std::function<void()> hidden;  // closed by the user
  std::function<void()> rewarded;
  std::function<void(const AdImpression&)> paid;
};

// Native overlay templates and their style.
enum class NativeTemplate { Small, Medium };
struct NativeStyle {
  NativeTemplate templateId = NativeTemplate::Medium;
  Color mainBackground{1, 1, 1, 1};
  Color callToActionText{0.5f, 0.5f, 0.5f, 1};
  Color callToActionBackground{236 / 255.f, 131 / 255.f, 254 / 255.f, 1};
  float callToActionFontSize = 25;
  bool callToActionBold = true;
};

struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

enum class AppState { Foreground, Background };
std::string_view appStateName(AppState state);

using Extras = std::map<std::string, std::string>;

// Hands work to the main thread for a later frame (the engine's main-thread queue).
using Post = std::function<void(std::function<void()>)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // `done` runs once the network is ready to load.
  virtual void initialize(std::function<void()> done) = 0;
  // Replaces the callbacks of a format.
  virtual void setEvents(AdFormat format, AdEvents events) = 0;
  virtual void setExtraParameter(const std::string& key, const std::string& value) = 0;
  virtual void setRequestConfiguration(RequestConfiguration config) = 0;

  // Drops the held ad of the format and loads a new one: loaded or loadFailed follows.
  virtual void load(AdFormat format, const std::string& adUnitId, const Extras& extras = {}) = 0;
  virtual bool isReady(AdFormat format) const = 0;
  // Full-screen formats: shows the loaded ad (displayed or displayFailed follows). Banners and the
  // native overlay: makes the loaded ad visible; hide() takes it off the screen and keeps it.
  virtual void show(AdFormat format) = 0;
  virtual void hide(AdFormat format) = 0;
  virtual void destroy(AdFormat format) = 0;
  // Native overlay: the template the next show() draws.
  virtual void render(const NativeStyle& style) = 0;
  // A text about the held ad (network, creative), for logs.
  virtual std::string responseInfo(AdFormat format) const = 0;

  // The app's window went to the background or came back (not raised for the network's own overlays).
  virtual void setAppStateListener(std::function<void(AppState)> listener) = 0;
};

}  // namespace mb::sdk
