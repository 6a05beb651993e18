// The program's command line: what each option sets, and the lines it refuses.
#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mb::app {
namespace {

// Puts a program name in front, as a real command line has. The argv pointers refer to the strings
// in args, so they are collected only after the insert, which may move those strings.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "memeboard");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// Parsing succeeds with the flag set; acting on it is left to the caller.
TEST(Options, VersionAndHelpAreFlagsThatStartNothing) {
  std::string error;
  auto version = parse({"--version"}, error);
  ASSERT_TRUE(version) << error;
  EXPECT_TRUE(version->version);
  EXPECT_FALSE(version->help);
  auto plain = parse({"--headless"}, error);
  ASSERT_TRUE(plain) << error;
  EXPECT_FALSE(plain->version);
  EXPECT_EQ(plain->audio, "null") << "headless runs never open a sound device";
}

// Each line breaks a different rule: an unknown name, an empty key, an unknown device, a step of
// zero, and an option at the end without its value.
TEST(Options, BadLinesAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--versions"}, "unknown option: --versions"},
      {{"--set", "=x"}, "--set expects KEY=VALUE"},
      {{"--audio", "alsa"}, "unknown audio device: alsa"},
      {{"--frame-step", "0"}, "bad --frame-step: 0"},
      {{"--script"}, "--script needs a value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace mb::app
