// The text field through ui::Input: a click gives it the keyboard, typed text goes in and the typing
// keys are its own, Backspace takes off a whole character, Escape cancels, Return and Tab give the keys
// back, and nothing goes in without the keyboard.
#include "platform/ui/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "ui_fixture.h"

namespace mb::ui {
namespace {

using TextFieldInput = testing::UiFixture;

TEST_F(TextFieldInput, TypesWhileItHasTheKeyboard) {
  auto& fieldObject = place("Field", nullptr, {400, 100});
  TextField& field = fieldObject.add<TextField>();
  engine.frame(1.0 / 60);
  draw();
  Input input(engine);
  std::vector<std::string> changes, unhandled;
  int cancels = 0;
  field.changed.subscribe([&](const std::string& t) { changes.push_back(t); });
  field.cancelled.subscribe([&] { ++cancels; });
  input.addUnhandledKeyListener([&](const std::string& k) { unhandled.push_back(k); });

  input.text("x");
  EXPECT_EQ(field.text(), "");
  EXPECT_FALSE(input.key("T")) << "without the keyboard a key is a shortcut";
  ASSERT_TRUE(input.tap(fieldObject));
  EXPECT_TRUE(field.hasKeyboard());
  EXPECT_TRUE(input.key("T"));
  input.text("Té");
  EXPECT_EQ(field.text(), "Té");
  EXPECT_TRUE(input.key("Backspace"));
  EXPECT_EQ(field.text(), "T") << "the two bytes of é go together";
  input.text("\t");
  EXPECT_EQ(field.text(), "T") << "no control characters";
  EXPECT_TRUE(input.key("Escape"));
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(input.key("Tab"));
  EXPECT_FALSE(field.hasKeyboard());
  input.text("y");
  EXPECT_EQ(field.text(), "T");
  EXPECT_EQ(changes, (std::vector<std::string>{"Té", "T"}));
  EXPECT_EQ(unhandled, (std::vector<std::string>{"T", "Tab"}));
}

}  // namespace
}  // namespace mb::ui
