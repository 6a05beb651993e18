// Small value types shared by the engine, tweens and widgets.
#pragma once

namespace mb {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static Color rgb(unsigned hex, float alpha = 1.f) {
    return {((hex >> 16) & 0xff) / 255.f, ((hex >> 8) & 0xff) / 255.f, (hex & 0xff) / 255.f, alpha};
  }
};

// Where a scene object sits inside its parent, in canvas units (y up, like the reference layout).
// The anchors pick a region of the parent (0..1); position and size are relative to it; the pivot
// is the point of this rectangle that the position places.
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};
  Vec2 position{0, 0};
  Vec3 scale{1, 1, 1};
  Vec3 angles{0, 0, 0};  // degrees

  void stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    size = {0, 0};
    position = {0, 0};
  }
};

}  // namespace mb
