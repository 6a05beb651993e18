// The output device kept by name through a scripted device list: the chosen one, the default one while
// it is gone (one report), the chosen one again when it returns, and playback that carries on throughout.
#include "platform/audio/device_host.h"
#include "platform/audio/null/null_device.h"
#include "platform/audio/system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mb::audio {
namespace {

constexpr int kRate = 48000;

// What the scripted machine has plugged in, and which device is open.
struct Machine {
  std::vector<std::string> plugged{"Speakers", "Headphones"};
  std::vector<std::string> opened;  // "" for the default device
  // Makes opening the default device fail, while defaultLost makes one already open report itself
  // lost. Setting both leaves nothing to fall back on but the null device.
  bool refuseDefault = false;
  bool defaultLost = false;
  bool present(const std::string& name) const {
    return std::find(plugged.begin(), plugged.end(), name) != plugged.end();
  }
};

// Mixes offline like the null device; lost once its device is unplugged.
class ScriptedDevice final : public Device {
 public:
  ScriptedDevice(Mixer& mixer, const DeviceParams& params, Machine& machine)
      : inner_(mixer, params), machine_(machine), name_(params.name) {}
  DeviceKind kind() const override { return DeviceKind::Null; }
  void makeRoom() override { inner_.makeRoom(); }
  void pump(double seconds) override { inner_.pump(seconds); }
  bool mixOffline(float* out, size_t frames) override { return inner_.mixOffline(out, frames); }
  // Worked out from the machine's present state at each call, not remembered. An empty name means
  // the default device, which follows its own flag because it isn't in the plugged list.
  bool lost() const override { return name_.empty() ? machine_.defaultLost : !machine_.present(name_); }

 private:
  NullDevice inner_;
  Machine& machine_;
  std::string name_;
};

class ScriptedHost final : public DeviceHost {
 public:
  explicit ScriptedHost(Machine& machine) : machine_(machine) {}
  std::vector<std::string> outputs() override { return machine_.plugged; }
  std::unique_ptr<Device> open(Mixer& mixer, const DeviceParams& params, std::string& error) override {
    // A named device opens only while it is plugged in, the default one unless it is refused.
    // Failure fills `error` and returns null.
    if ((!params.name.empty() && !machine_.present(params.name)) || (params.name.empty() && machine_.refuseDefault)) {
      error = "cannot open \"" + params.name + "\"";
      return nullptr;
    }
    // Only successful opens are recorded, so tests can count device changes without the failed
    // tries in between.
    machine_.opened.push_back(params.name);
    return std::make_unique<ScriptedDevice>(mixer, params, machine_);
  }

 private:
  Machine& machine_;
};

class OutputTest : public ::testing::Test {
 protected:
  // The callbacks capture the fixture and the devices refer to machine_, so the System must go
  // first. Each test holds it in a local variable, which ends before the fixture does.
  std::unique_ptr<System> make(const std::string& output) {
    Config c;
    c.kind = DeviceKind::Null;
    c.rate = kRate;
    c.host = std::make_shared<ScriptedHost>(machine_);
    c.output = output;
    c.log = [this](const std::string& line) { lines_.push_back(line); };
    c.onOutputChange = [this](const OutputChange& change) {
      // The default device has an empty name, so its loss is recorded as "lost " with a trailing
      // space.
      notices_.push_back((change.kind == OutputChange::Kind::Lost ? "lost " : "back ") + change.device);
    };
    return std::make_unique<System>(c);
  }
  Machine machine_;
  std::vector<std::string> lines_, notices_;
};

TEST_F(OutputTest, ChosenDeviceIsOpenedByNameAndTheListIsTheHosts) {
  auto audio = make("Headphones");
  EXPECT_EQ(machine_.opened, std::vector<std::string>{"Headphones"});
  EXPECT_EQ(audio->outputs(), machine_.plugged);
  EXPECT_EQ(audio->output(), "Headphones");
  // A device picked by the user is opened straight away and gives no notice; notices are kept for
  // devices that go or return by themselves.
  audio->setOutput("Speakers");
  audio->setOutput("");
  EXPECT_EQ(machine_.opened, (std::vector<std::string>{"Headphones", "Speakers", ""}));
  EXPECT_TRUE(notices_.empty());
}

TEST_F(OutputTest, UnpluggedDeviceMovesToTheDefaultWithOneNoticeAndComesBack) {
  auto audio = make("Headphones");
  auto source = audio->createSource();
  // The clip is constant and looped, so any later frame reads 0.25 wherever the cursor stands, and
  // the checks need no exact position.
  source->setClip(Clip::fromFloats("long", 1, kRate, std::vector<float>(kRate * 10, 0.25f)));
  source->setLoop(true);
  source->play();
  audio->pump(0.5);

  machine_.plugged = {"Speakers"};
  for (int i = 0; i < 30; ++i) audio->pump(0.1);  // three seconds unplugged
  // Thirty pumps without the device give one open of the default and one notice, so the repeated
  // search for the lost one stays silent.
  EXPECT_EQ(machine_.opened, (std::vector<std::string>{"Headphones", ""}));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], "lost Headphones");
  EXPECT_TRUE(source->isPlaying()) << "playback carries on on the default device";
  std::vector<float> out(200);
  ASSERT_TRUE(audio->mix(out.data(), 100));
  EXPECT_EQ(out[10], 0.25f);

  machine_.plugged = {"Speakers", "Headphones"};
  audio->pump(1.1);  // it is looked for once a second
  EXPECT_EQ(machine_.opened, (std::vector<std::string>{"Headphones", "", "Headphones"}));
  EXPECT_EQ(notices_, (std::vector<std::string>{"lost Headphones", "back Headphones"}));
  EXPECT_TRUE(source->isPlaying());
  // The returned device is in use again, so choosing it by name must not reopen it.
  audio->setOutput("Headphones");
  EXPECT_EQ(machine_.opened.size(), 3u) << "choosing the device in use opens nothing";
}

TEST_F(OutputTest, DefaultDeviceLostWithNothingToOpenPlaysOnNullUntilOneOpens) {
  auto audio = make("");
  auto source = audio->createSource();
  source->setClip(Clip::fromFloats("long", 1, kRate, std::vector<float>(kRate * 10, 0.25f)));
  source->setLoop(true);
  source->play();
  // The default device goes and can't be reopened, so playback has to move to the null device and
  // keep the voice alive.
  machine_.defaultLost = machine_.refuseDefault = true;
  audio->pump(0.1);
  EXPECT_EQ(notices_, std::vector<std::string>{"lost "});
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(machine_.opened, std::vector<std::string>{""}) << "only the first open succeeded";

  machine_.defaultLost = machine_.refuseDefault = false;
  // Twelve pumps of 0.1 s pass the one-second wait between tries, so the default device is opened
  // again.
  for (int i = 0; i < 12; ++i) audio->pump(0.1);
  EXPECT_EQ(machine_.opened, (std::vector<std::string>{"", ""}));
  // Still just the loss: unlike a chosen device, the default one gives no "back" notice.
  EXPECT_EQ(notices_.size(), 1u);
  EXPECT_TRUE(source->isPlaying());
  std::vector<float> out(200);
  ASSERT_TRUE(audio->mix(out.data(), 100));
  EXPECT_EQ(out[10], 0.25f);
}

TEST_F(OutputTest, MissingAtStartPlaysOnTheDefaultAndNothingOpensFallsToNull) {
  machine_.plugged = {"Speakers"};
  auto audio = make("Headphones");
  EXPECT_EQ(machine_.opened, std::vector<std::string>{""});
  EXPECT_EQ(audio->output(), "Headphones") << "the choice is kept for when it comes";
  // The first System goes before the records are cleared, so nothing it does can end up in the
  // second half's lists.
  audio.reset();

  machine_.refuseDefault = true;
  machine_.opened.clear();
  lines_.clear();
  audio = make("");
  EXPECT_TRUE(machine_.opened.empty());
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("using the null device"), std::string::npos) << lines_[0];
  auto source = audio->createSource();
  source->setClip(Clip::fromFloats("c", 1, kRate, std::vector<float>(480, 0.1f)));
  // Falling back to the null device must leave a working System that still accepts plays.
  EXPECT_TRUE(source->play());
}

}  // namespace
}  // namespace mb::audio
