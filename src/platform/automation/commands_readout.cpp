// Read-outs: what an object shows (label text, ring fill, picture) and what the player does (modes,
// voices, a tile's sound). Each prints with its plain name and is checked with its expect- form; a
// value to expect can be a bound (expect-fill PATH >0.5).
#include <ostream>
#include <sstream>

#include "platform/automation/commands.h"

namespace mb::automation::readout {

namespace {

// The value a read-out gives, or none with `error` set.
using Reader = std::optional<std::string> (*)(ScriptContext&, const std::string& path, std::string& error);

// Common path of the object read-outs. Failures come in a fixed order: no path, no such object, no
// hook, then an object without the thing asked for, which reports `none`. The object may be
// inactive, so a hidden label can still be read.
template <class Value>
std::optional<std::string> readObject(ScriptContext& ctx, const std::string& path, const char* hookName,
                                      const std::function<std::optional<Value>(engine::SceneObject&)>& hook,
                                      const char* none, std::string& error) {
  if (path.empty()) return error = "expects a path", std::nullopt;
  auto* o = ctx.findOne(path, error);
  if (!o) return std::nullopt;
  if (!hook) return unavailable(hookName, error), std::nullopt;
  auto value = hook(*o);
  if (!value) return error = none, std::nullopt;
  // A stream serves strings and floats alike. Floats get the default six significant digits, so a
  // fill of one third reads "0.333333" and is compared in that form.
  std::ostringstream text;
  text << *value;
  return text.str();
}

std::optional<std::string> readText(ScriptContext& ctx, const std::string& path, std::string& error) {
  return readObject(ctx, path, "text", ctx.hooks.text, "has no label", error);
}
std::optional<std::string> readFill(ScriptContext& ctx, const std::string& path, std::string& error) {
  return readObject(ctx, path, "fill", ctx.hooks.fill, "has no ring", error);
}
std::optional<std::string> readPicture(ScriptContext& ctx, const std::string& path, std::string& error) {
  return readObject(ctx, path, "picture", ctx.hooks.picture, "has no picture", error);
}
// Read-outs of the program take no object; the path is there only to fit the Reader signature.
std::optional<std::string> readModes(ScriptContext& ctx, const std::string&, std::string& error) {
  if (!ctx.hooks.modes) return unavailable("modes", error), std::nullopt;
  return ctx.hooks.modes();
}
std::optional<std::string> readVoices(ScriptContext& ctx, const std::string&, std::string& error) {
  if (!ctx.hooks.voices) return unavailable("voices", error), std::nullopt;
  return std::to_string(ctx.hooks.voices());
}

std::optional<std::string> readSoundLatency(ScriptContext& ctx, const std::string&, std::string& error) {
  if (!ctx.hooks.soundLatency) return unavailable("sound-latency", error), std::nullopt;
  const std::optional<double> ms = ctx.hooks.soundLatency();
  // Nothing measured yet is an answer, not a failure: the command prints "none" and succeeds.
  if (!ms) return std::string("none");
  std::ostringstream text;
  text << *ms;
  return text.str();
}

// `objectArg`: the read-out takes a PATH before the value.
template <Reader read, bool objectArg>
bool print(ScriptContext& ctx, const std::string& args, std::string& error) {
  // For a read-out without a path, words after the command name are dropped, not refused.
  auto value = read(ctx, objectArg ? args : std::string{}, error);
  if (!value) return false;
  ctx.out << *value << "\n";
  return true;
}

// The checking twin of print(): it uses the same reader, so a check compares the very text that
// the plain command shows.
template <Reader read, bool objectArg>
bool expect(ScriptContext& ctx, const std::string& args, std::string& error) {
  std::string wanted = args, path;
  if (objectArg) {
    auto w = words(args, 1, wanted);
    if (!w.empty()) path = w[0];
  }
  // Checked before reading, so a line without a value fails without calling the hook.
  if (wanted.empty()) return error = objectArg ? "expects a path and a value" : "expects a value", false;
  auto value = read(ctx, path, error);
  if (!value) return false;
  if (matches(*value, wanted)) return true;
  return error = "is " + *value, false;
}

// The shared check behind expectPlaying() and expectSilent(). The hook has three answers: playing,
// silent, or no sound at all. The last one fails both commands, so expect-silent cannot pass on an
// object that has no sound.
bool expectSound(ScriptContext& ctx, const std::string& path, bool wanted, std::string& error) {
  if (path.empty()) return error = "expects a path", false;
  auto* o = ctx.findOne(path, error);
  if (!o) return false;
  if (!ctx.hooks.playing) return unavailable("expect-playing", error);
  auto playing = ctx.hooks.playing(*o);
  if (!playing) return error = "has no sound button", false;
  if (*playing == wanted) return true;
  // Names the state found, which is the opposite of the one wanted.
  return error = *playing ? "playing" : "silent", false;
}

}  // namespace

// The reader is a template argument, so each command is a plain function with the signature that
// the command table calls. The flag must agree with the reader: true where it needs a path.
bool text(ScriptContext& ctx, const std::string& a, std::string& e) { return print<readText, true>(ctx, a, e); }
bool fill(ScriptContext& ctx, const std::string& a, std::string& e) { return print<readFill, true>(ctx, a, e); }
bool picture(ScriptContext& ctx, const std::string& a, std::string& e) { return print<readPicture, true>(ctx, a, e); }
bool modes(ScriptContext& ctx, const std::string& a, std::string& e) { return print<readModes, false>(ctx, a, e); }
bool voices(ScriptContext& ctx, const std::string& a, std::string& e) { return print<readVoices, false>(ctx, a, e); }
bool soundLatency(ScriptContext& ctx, const std::string& a, std::string& e) {
  return print<readSoundLatency, false>(ctx, a, e);
}

// The label's text is the rest of the line, spaces kept, compared exactly.
bool expectText(ScriptContext& ctx, const std::string& args, std::string& error) {
  std::string wanted;
  // Unlike expect(), an empty value is allowed: a path alone checks that the label shows nothing.
  auto w = words(args, 1, wanted);
  if (w.empty()) return error = "expects a path and a text", false;
  auto shown = readText(ctx, w[0], error);
  if (!shown) return false;
  // A plain comparison and not matches(), so a text such as ">5" is taken literally and not as a
  // bound.
  if (*shown == wanted) return true;
  return error = "shows \"" + *shown + "\"", false;
}
bool expectFill(ScriptContext& ctx, const std::string& a, std::string& e) { return expect<readFill, true>(ctx, a, e); }
bool expectPicture(ScriptContext& ctx, const std::string& a, std::string& e) {
  return expect<readPicture, true>(ctx, a, e);
}
bool expectModes(ScriptContext& ctx, const std::string& a, std::string& e) {
  return expect<readModes, false>(ctx, a, e);
}
bool expectVoices(ScriptContext& ctx, const std::string& a, std::string& e) {
  return expect<readVoices, false>(ctx, a, e);
}

bool expectPlaying(ScriptContext& ctx, const std::string& args, std::string& error) {
  return expectSound(ctx, args, true, error);
}
bool expectSilent(ScriptContext& ctx, const std::string& args, std::string& error) {
  return expectSound(ctx, args, false, error);
}

}  // namespace mb::automation::readout
