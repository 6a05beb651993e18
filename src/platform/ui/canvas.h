// The canvas: the root of a UI tree, and where layout, drawing and hit testing start. Main thread only.
//
// A Canvas goes on a root scene object. Its rectangle is the reference resolution (1080 x 1920 canvas
// units, portrait), scaled uniformly to the largest size that fits the screen and centred; the rest of
// the screen is letterboxed. Canvas units have y up: (0,0) is the canvas's bottom-left corner and
// every child rectangle is laid out by its RectTransform inside its parent (see geometry.h).
//
// Each pass walks the tree in draw order: a parent before its children, siblings in order (later
// siblings on top). Inactive objects and their children are skipped; layout groups place their
// children on the way; a RectMask clips its object's descendants to its rectangle.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/widget.h"

namespace mb::ui {

// Clips the descendants of its object (for drawing and for hit testing) to the object's rectangle.
// The clip is the rectangle's bounding box on screen.
class RectMask : public engine::Component {};

class Canvas : public engine::Component {
 public:
  static constexpr Vec2 kReferenceResolution{1080, 1920};

  Vec2 referenceResolution() const { return reference_; }
  void setReferenceResolution(Vec2 r) { reference_ = r; }
  // The screen in pixels. Until set, the screen is the reference resolution (scale 1).
  void setScreenSize(int width, int height);
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  // Screen pixels per canvas unit.
  float scale() const;
  // The canvas area on screen (pixels, x,y top-left); the letterbox is everything outside it.
  Rect screenArea() const;
  Affine canvasToScreen() const;

  // Lower orders draw first; input tries higher orders first.
  int sortOrder = 0;
  // Fills the canvas area before anything else when its alpha is above 0.
  Color background{0, 0, 0, 0};

  void buildDrawList(DrawBuilder& out);
  // The targets under a screen point, topmost first, ending with the first Stop target.
  std::vector<Widget*> hitTest(Vec2 screen);
  // Every active, enabled widget, topmost first.
  std::vector<Widget*> widgetsTopmostFirst();

  // Where an object under this canvas is now (its layout as last placed); none when it is not under
  // this canvas or is scaled to nothing.
  std::optional<NodeGeometry> geometryOf(const engine::SceneObject& object) const;

  // The canvas on the root of the object's tree, if any.
  static Canvas* of(const engine::SceneObject& object);
  // The active canvases of the loaded scenes, lowest sortOrder first.
  static std::vector<Canvas*> all(const engine::Engine& engine);

 private:
  struct Node {
    engine::SceneObject* object;
    NodeGeometry geometry;
    std::optional<Rect> clip;  // screen pixels, x,y top-left
  };
  // With `hit`, a hit test's walk: what a mask hides at that point is neither laid out nor listed.
  const std::vector<Node>& walk(const std::optional<Vec2>& hit = std::nullopt);
  void visit(engine::SceneObject& o, const NodeGeometry& parent, const std::optional<Rect>& clip,
             const std::optional<Vec2>& hit);
  NodeGeometry rootGeometry() const;

  Vec2 reference_ = kReferenceResolution;
  int screenW_ = static_cast<int>(kReferenceResolution.x);
  int screenH_ = static_cast<int>(kReferenceResolution.y);
  std::vector<Node> nodes_;
};

// The geometry of a child placed by its RectTransform inside a parent with geometry `parent`.
NodeGeometry childGeometry(const NodeGeometry& parent, const engine::SceneObject& child);
// Screen-space bounding box of an object's rectangle (pixels, x,y top-left).
Rect screenBounds(const NodeGeometry& g);
// A screen point in an object's local coordinates; none when the object is scaled to nothing.
std::optional<Vec2> screenToLocal(const NodeGeometry& g, Vec2 screen);

}  // namespace mb::ui
