// Every label of every screen, in every language of the table, laid out with the real fonts at the
// window's default scale: no word is broken across lines and no text leaves its box. Inactive popups
// are laid out too, as they would be when opened.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_version.h"
#include "localization/custom_localization.h"
#include "localization/localization_text.h"
#include "menus/popup_screen.h"
#include "platform/engine/runtime.h"
#include "platform/render/fonts.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "scenes/loading/loading_scene_layout.h"
#include "startup/app_environment.h"

namespace mb {
namespace {

constexpr float kWindowScale = 0.5f;  // the 540 x 960 window on the 1080 x 1920 canvas

struct PlacedLabel {
  const ui::Label* label;
  Vec2 size;
};

// Places every object under a canvas as the canvas would if all were active.
void collect(engine::SceneObject& o, const ui::NodeGeometry& parent, std::vector<PlacedLabel>& out) {
  if (o.isDestroyed()) return;
  auto* group = o.get<ui::LayoutGroup>();
  if (group) group->fitSelf(o, parent.size);
  ui::NodeGeometry g = ui::childGeometry(parent, o);
  if (group) group->arrange(o, g.size);
  for (auto& c : o.components())
    if (auto* label = dynamic_cast<const ui::Label*>(c.get())) out.push_back({label, g.size});
  for (auto* child : o.children()) collect(*child, g, out);
}

bool isLetter(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
  return !ui::isWide(cp) && cp != 0x00a0 && !(cp >= 0x2000 && cp <= 0x206f) && !(cp >= 0x3000 && cp <= 0x303f);
}

// The text of each line of a layout.
std::vector<std::string> lineTexts(const ui::TextLayout& layout) {
  std::vector<std::string> lines(static_cast<size_t>(std::max(layout.lineCount, 0)));
  for (const auto& run : layout.runs)
    if (run.line >= 0 && run.line < layout.lineCount) lines[static_cast<size_t>(run.line)] += run.text;
  return lines;
}

char32_t lastCodePoint(const std::string& s) {
  char32_t cp = 0;
  for (size_t i = 0; i < s.size();) cp = ui::nextCodePoint(s, i);
  return cp;
}

// The text a label shows, without its markup.
std::string shownText(const ui::Label& label) {
  if (!label.richText()) return label.text();
  std::string plain;
  for (const auto& span : ui::parseRichText(label.text())) plain += span.text;
  return plain;
}

// A line ends inside a word when, in the text shown, no space or line break follows it and a letter
// stands on both sides.
std::string brokenLine(const std::string& shown, const std::vector<std::string>& lines) {
  size_t pos = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    while (pos < shown.size() && (shown[pos] == ' ' || shown[pos] == '\n')) ++pos;
    if (shown.compare(pos, lines[i].size(), lines[i]) != 0) return "line \"" + lines[i] + "\" is not in the text";
    pos += lines[i].size();
    if (i + 1 == lines.size() || pos >= shown.size() || shown[pos] == ' ' || shown[pos] == '\n') continue;
    size_t next = pos;
    if (isLetter(lastCodePoint(lines[i])) && isLetter(ui::nextCodePoint(shown, next)))
      return "a line ends inside a word: \"" + lines[i] + "\"";
  }
  return {};
}

// What is wrong with a label's layout, or empty.
std::string problem(const ui::Label& label, Vec2 box, ui::TextMeasurer& fonts) {
  auto layout = ui::layoutText(label.text(), label.settings(), box, kWindowScale, fonts);
  if (layout->forcedBreaks > 0) return "a word is broken";
  if (auto broken = brokenLine(shownText(label), lineTexts(*layout)); !broken.empty()) return broken;
  float slack = 0.5f / kWindowScale;
  if (layout->size.x > box.x + slack || layout->size.y > box.y + slack) {
    std::ostringstream s;
    s << "text of " << layout->size.x << " x " << layout->size.y << " outside its box of " << box.x << " x " << box.y;
    return s.str();
  }
  return {};
}

struct LabelFit : ::testing::Test {
  testing::AppEnvironment env{testing::appAssets()};
  engine::Engine engine;
  engine::VirtualClockRunner run{engine};
  ui::Input input{engine};
  render::Fonts fonts;
  int checked = 0;  // labels with a text, over all languages

  // Every label of the loaded scenes in every language; returns one line per problem.
  std::vector<std::string> checkEveryLanguage() {
    std::vector<std::string> problems;
    for (auto& [language, texts] : CustomLocalization::data) {
      CustomLocalization::SetLanguage("", language);
      relocalize();
      // The notice's texts come with each call; the no-connection notice is the one callers show.
      if (PopupScreen::Instance())
        PopupScreen::Instance()->ShowNotification(CustomLocalization::Get("no_connection_title").value_or(""),
                                                CustomLocalization::Get("no_connection").value_or(""));
      for (auto* canvas : canvases()) checkCanvas(*canvas, static_cast<int>(language), problems);
    }
    CustomLocalization::SetLanguage("", LanguageType::ENGLISH);
    return problems;
  }

  // Labels on objects that were never active have not read their key yet.
  void relocalize() {
    std::vector<LocalizationText*> plain;
    std::vector<LocalizationRichText*> rich;
    for (auto* root : engine.roots()) {
      root->getAllInChildren(plain, true);
      root->getAllInChildren(rich, true);
    }
    for (auto* l : plain) l->ApplyTextWithKey(l->key);
    for (auto* l : rich) l->ApplyTextWithKey(l->key);
  }

  std::vector<ui::Canvas*> canvases() {
    std::vector<ui::Canvas*> out;
    for (auto* root : engine.roots())
      if (auto* c = root->get<ui::Canvas>()) out.push_back(c);
    return out;
  }

  void checkCanvas(ui::Canvas& canvas, int language, std::vector<std::string>& problems) {
    std::vector<PlacedLabel> labels;
    ui::NodeGeometry root{ui::Affine{}, canvas.referenceResolution()};
    for (auto* child : canvas.object().children()) collect(*child, root, labels);
    for (auto& placed : labels) {
      if (placed.label->text().empty()) continue;
      ++checked;
      auto why = problem(*placed.label, placed.size, fonts);
      if (!why.empty())
        problems.push_back("language " + std::to_string(language) + ", " + placed.label->object().path() + " \"" +
                           placed.label->text() + "\": " + why);
    }
  }

  bool active(const std::string& path) const {
    auto* o = engine.find(path);
    return o && o->activeInHierarchy();
  }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

TEST_F(LabelFit, EveryLabelOfBothScenesFitsInEveryLanguage) {
  ASSERT_TRUE(fonts.ready()) << "the Noto fonts are part of the set-up";
  store::prefs().setString("Version", kAppVersion);
  store::prefs().setInt("FIRSTGAME", 1);
  registerAppScenes(engine);
  engine.loadScene(kStartScene);
  run.frames(2);
  ASSERT_GE(CustomLocalization::data.size(), 14u);
  auto loading = checkEveryLanguage();
  EXPECT_TRUE(loading.empty()) << joined(loading);
  EXPECT_GE(checked, 14 * 30) << "the picker, the policy and the tutorial are among them";

  while (!active("**/PopupLanguageDropDown") && engine.time().unscaledTime < 30) run.frames(1);
  auto* next = engine.find("**/PopupLanguageDropDown/**/NextBtn");
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(input.tap(*next));
  while (engine.activeSceneName() != "PlayScene" && engine.time().unscaledTime < 40) run.frames(1);
  run.frames(2);
  ASSERT_EQ(engine.activeSceneName(), "PlayScene");
  checked = 0;
  auto play = checkEveryLanguage();
  EXPECT_TRUE(play.empty()) << joined(play);
  EXPECT_GT(checked, 14 * 60) << "the hub, the grid and every popup are among them";
}

TEST_F(LabelFit, TheCheckFindsBrokenWordsAndTextOutsideItsBox) {
  struct Case {
    const char* text;
    Vec2 box;
    bool bestFit;
    const char* problem;
  } cases[] = {
      {"РЕКЛАМА", {100, 50}, true, "a word is broken"},
      {"Случайный", {240, 120}, false, ""},
      {"Random sound of the day", {300, 40}, true, "text of"},
      {"Willekeurig geluid", {230, 120}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui::Label label(c.text);
    label.setFontSize(40);
    label.setBold(true);
    if (c.bestFit) label.setBestFit(34, 40);
    auto found = problem(label, c.box, fonts);
    EXPECT_EQ(found.substr(0, std::string(c.problem).size()), c.problem) << found;
    EXPECT_EQ(found.empty(), std::string(c.problem).empty()) << found;
  }
}

}  // namespace
}  // namespace mb
