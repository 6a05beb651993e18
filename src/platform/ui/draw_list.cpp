/*
 * Collects a frame's geometry and commands, and hashes them so that two frames can be compared.
 * DrawBuilder appends to the DrawList it was given: polygons go into shared vertex and index
 * arrays and extend the last command when possible, while text and clip changes become commands of
 * their own. Command order is drawing order, so merging never reaches back past the last command.
 * signature() then hashes the finished list by content.
 */
#include "platform/ui/draw_list.h"

#include <cstring>
#include <string_view>

namespace mb::ui {

namespace {

// FNV-1a over 64-bit words: cheap, and good enough to tell two frames apart.
class Hasher {
 public:
  void bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      mix(word);
    }
    // Bytes left over are zero-padded into one word and mixed with the size: 12 bytes make one
    // full word, then a 4-byte tail XORed with 12. Including the size separates inputs that differ
    // just in trailing zeros.
    uint64_t tail = 0;
    std::memcpy(&tail, p + i, size - i);
    mix(tail ^ size);
  }
  template <class T>
  void value(const T& v) {
    // Reads raw bytes, padding included, so equal values need equal bytes. hashCommand() passes a
    // Mask field by field because padding follows its one-byte shape.
    bytes(&v, sizeof v);
  }
  void text(std::string_view s) { bytes(s.data(), s.size()); }
  uint64_t result() const { return h_; }

 private:
  void mix(uint64_t word) {
    h_ ^= word;
    h_ *= 0x100000001b3ull;
    // Multiplication carries changes only towards higher bits; the shift brings them back down.
    h_ ^= h_ >> 29;
  }
  uint64_t h_ = 0xcbf29ce484222325ull;
};

void hashCommand(Hasher& h, const DrawCommand& c) {
  h.value(c.type);
  switch (c.type) {
    case DrawCommand::Type::Triangles:
      h.value(c.picture ? c.picture->id() : 0);
      h.value(c.mask.shape);
      h.value(c.mask.width);
      h.value(c.mask.height);
      h.value(c.mask.thickness);
      h.value(c.firstVertex);
      h.value(c.indexCount);
      break;
    case DrawCommand::Type::Text: {
      // Hashes what the run says, not the layout's address, so a label laid out again with the
      // same result keeps its signature.
      const TextRun& run = c.text->runs[c.run];
      h.text(run.text);
      h.value(run.pixelSize);
      h.value(run.bold);
      h.value(run.box);
      h.value(c.transform);
      h.value(textColor(c));
      break;
    }
    case DrawCommand::Type::Clip:
      h.value(c.clipped);
      h.value(c.clip);
      break;
  }
}

}  // namespace

Color textColor(const DrawCommand& c) {
  const auto& own = c.text->runs[c.run].color;
  Color base = own && !c.overrideRunColor ? *own : c.color;
  return {base.r * c.tint.r, base.g * c.tint.g, base.b * c.tint.b, base.a * c.tint.a};
}

// Leaves the screen size as it was.
void DrawList::clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
}

uint64_t DrawList::signature() const {
  Hasher h;
  h.value(screenWidth);
  h.value(screenHeight);
  h.bytes(vertices.data(), vertices.size() * sizeof(Vertex));
  h.bytes(indices.data(), indices.size() * sizeof(uint32_t));
  for (const auto& c : commands) hashCommand(h, c);
  return h.result();
}

void DrawBuilder::setClip(const std::optional<Rect>& screenRect) {
  // clip_ starts as none, so lifting the clip on a new builder adds no command.
  if (screenRect == clip_) return;
  clip_ = screenRect;
  DrawCommand c;
  c.type = DrawCommand::Type::Clip;
  c.clipped = screenRect.has_value();
  if (screenRect) c.clip = *screenRect;
  list_.commands.push_back(std::move(c));
}

DrawCommand& DrawBuilder::trianglesFor(const PictureRef& picture, const Mask& mask) {
  auto& cmds = list_.commands;
  if (!cmds.empty()) {
    auto& last = cmds.back();
    // Checks the last command alone: a Clip or Text in between forces a new one, which preserves
    // the order on screen.
    if (last.type == DrawCommand::Type::Triangles && last.picture == picture && last.mask == mask) return last;
  }
  DrawCommand c;
  c.type = DrawCommand::Type::Triangles;
  c.picture = picture;
  c.mask = mask;
  c.firstVertex = static_cast<uint32_t>(list_.vertices.size());
  c.firstIndex = static_cast<uint32_t>(list_.indices.size());
  cmds.push_back(std::move(c));
  return cmds.back();
}

void DrawBuilder::polygon(const Vec2* positions, const Vec2* uvs, const Color* colors, size_t count,
                          const PictureRef& picture, const Mask& mask) {
  // Besides having no area, a smaller count would wrap count - 2 below, which is unsigned.
  if (count < 3) return;
  DrawCommand& c = trianglesFor(picture, mask);
  // Indices count from the command's firstVertex. A quad adds 0,1,2 and 0,2,3; a second quad
  // merged into the command has base 4 and adds 4,5,6 and 4,6,7. The reference c stays valid
  // because the loops grow the vertex and index arrays, not the commands.
  uint32_t base = c.vertexCount;
  for (size_t i = 0; i < count; ++i) list_.vertices.push_back({positions[i], colors[i], uvs ? uvs[i] : Vec2{}});
  for (size_t i = 1; i + 1 < count; ++i) {
    list_.indices.push_back(base);
    list_.indices.push_back(base + static_cast<uint32_t>(i));
    list_.indices.push_back(base + static_cast<uint32_t>(i + 1));
  }
  c.vertexCount += static_cast<uint32_t>(count);
  c.indexCount += static_cast<uint32_t>(3 * (count - 2));
}

void DrawBuilder::text(std::shared_ptr<const TextLayout> layout, uint32_t run, const Affine& transform, Color color,
                       Color tint, bool overrideRunColor) {
  DrawCommand c;
  c.type = DrawCommand::Type::Text;
  c.text = std::move(layout);
  c.run = run;
  c.transform = transform;
  c.color = color;
  c.tint = tint;
  c.overrideRunColor = overrideRunColor;
  list_.commands.push_back(std::move(c));
}

}  // namespace mb::ui
