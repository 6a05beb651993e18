// A canvas on a fresh engine, with helpers to place objects on it. The screen defaults to the
// reference resolution, so canvas units and pixels match: screen y = 1920 - canvas y.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"

namespace mb::ui::testing {

class UiFixture : public ::testing::Test {
 protected:
  // A centred rectangle of `size` at `position` from its parent's centre.
  engine::SceneObject& place(std::string name, engine::SceneObject* parent, Vec2 size, Vec2 position = {}) {
    auto& o = engine.create(std::move(name), parent ? parent : &root);
    o.rect().size = size;
    o.rect().position = position;
    return o;
  }
  engine::SceneObject& stretched(std::string name, engine::SceneObject* parent = nullptr) {
    auto& o = engine.create(std::move(name), parent ? parent : &root);
    o.rect().stretch();
    return o;
  }
  DrawList draw() {
    DrawList list;
    DrawBuilder builder(list);
    canvas.buildDrawList(builder);
    return list;
  }

  engine::Engine engine;
  engine::SceneObject& root = engine.create("Canvas");
  Canvas& canvas = root.add<Canvas>();
};

// Whether any triangle of the list covers the screen point.
inline bool covered(const DrawList& list, Vec2 p) {
  for (const auto& c : list.commands) {
    if (c.type != DrawCommand::Type::Triangles) continue;
    for (uint32_t i = 0; i + 2 < c.indexCount; i += 3) {
      const Vec2& a = list.vertices[c.firstVertex + list.indices[c.firstIndex + i]].position;
      const Vec2& b = list.vertices[c.firstVertex + list.indices[c.firstIndex + i + 1]].position;
      const Vec2& d = list.vertices[c.firstVertex + list.indices[c.firstIndex + i + 2]].position;
      auto edge = [&](Vec2 u, Vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
      float e0 = edge(a, b), e1 = edge(b, d), e2 = edge(d, a);
      bool allPos = e0 >= 0 && e1 >= 0 && e2 >= 0, allNeg = e0 <= 0 && e1 <= 0 && e2 <= 0;
      if (allPos || allNeg) return true;
    }
  }
  return false;
}

}  // namespace mb::ui::testing
