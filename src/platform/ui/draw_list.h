// The draw list: what one frame of the UI looks like, built from the scene tree by the canvases and
// walked by the renderer. Everything is in screen pixels (y down). Main thread only.
//
// Three kinds of command, drawn in order:
//   Triangles  indexed triangles, solid or sampling a picture or a procedural mask
//   Text       one laid-out run of a label, placed by an affine transform
//   Clip       the scissor rectangle for the commands that follow (or none)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"

namespace mb::ui {

struct Vertex {
  Vec2 position;  // screen pixels
  Color color;    // multiplies the sampled texel (or is the colour, for solid triangles)
  Vec2 uv;        // 0..1, (0,0) at the texture's top-left
};

// An anti-aliased coverage mask that the renderer generates at an exact pixel size, so edges stay
// smooth without a picture: a disc for rounded corners, an ellipse, a ring of a given thickness.
enum class MaskShape : uint8_t { None, Disc, Ellipse, Ring };

struct Mask {
  MaskShape shape = MaskShape::None;
  int width = 0, height = 0;  // pixels; a disc of radius r is 2r x 2r
  int thickness = 0;          // rings only, pixels
  friend bool operator==(const Mask&, const Mask&) = default;
};

struct DrawCommand {
  enum class Type : uint8_t { Triangles, Text, Clip };
  Type type = Type::Triangles;

  // Triangles: vertices [firstVertex, +vertexCount), indices [firstIndex, +indexCount) relative to
  // firstVertex. Textured by `picture`, else by `mask`, else solid.
  PictureRef picture;
  Mask mask;
  uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;

  // Text: run `run` of `text`, whose local coordinates `transform` maps to the screen. Its colour is
  // the run's own (or `color` where the run has none, or always with overrideRunColor), times `tint`.
  std::shared_ptr<const TextLayout> text;
  uint32_t run = 0;
  Affine transform;
  Color color;
  Color tint;
  bool overrideRunColor = false;

  // Clip: the scissor for what follows; `clipped` false lifts it.
  bool clipped = false;
  Rect clip;  // screen pixels: x,y is the top-left corner
};

// The colour a text command draws its run in.
Color textColor(const DrawCommand& text);

struct DrawList {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;
  int screenWidth = 0, screenHeight = 0;

  void clear();
  bool empty() const { return commands.empty(); }
  // A hash of everything visible; equal signatures mean the same picture on screen.
  uint64_t signature() const;
};

// Appends to a draw list, merging triangles that share a texture into one command.
class DrawBuilder {
 public:
  explicit DrawBuilder(DrawList& list) : list_(list) {}

  DrawList& list() { return list_; }
  // Scissor for the following commands; none lifts it. Only emits a command when it changes.
  void setClip(const std::optional<Rect>& screenRect);
  // A convex polygon as a triangle fan; positions in screen pixels.
  void polygon(const Vec2* positions, const Vec2* uvs, const Color* colors, size_t count, const PictureRef& picture,
               const Mask& mask);
  void text(std::shared_ptr<const TextLayout> layout, uint32_t run, const Affine& transform, Color color, Color tint,
            bool overrideRunColor = false);

 private:
  DrawCommand& trianglesFor(const PictureRef& picture, const Mask& mask);

  DrawList& list_;
  std::optional<Rect> clip_;
};

}  // namespace mb::ui
