// Painter: draws a ui::DrawList with an SDL renderer, keeping the textures it needs — pictures, shape
// masks and text runs — in bounded caches (least recently used go first). Pictures decode when first
// drawn (or take the pixels a worker decoded ahead) and live only as their texture, in a cache bounded in
// bytes; one evicted decodes again when next drawn. The pictures of the frame being painted are never
// evicted for one another: a screen that needs more than the bound holds them all until they leave it.
// Text textures are white and keyed by content, pixel size and weight; their colour comes from colour
// modulation, so one texture serves every colour. Masks that blit as rectangles are made in their colour
// instead, since modulation is what costs the software renderer most. Main thread only; the painter must
// die before its renderer.
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/damage.h"
#include "platform/render/fonts.h"
#include "platform/render/lru.h"
#include "platform/ui/draw_list.h"

namespace mb::render {

class EncodedPicture;

class Painter {
 public:
  Painter(SDL_Renderer* renderer, Fonts& fonts);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Clears the target to `background` (the letterbox) and draws the list.
  void paint(const ui::DrawList& list, Color background);
  // The same, inside `areas` only; the rest of the target keeps its pixels. Primitives wholly outside
  // an area are not drawn there.
  void paint(const ui::DrawList& list, Color background, const std::vector<PixelBox>& areas);
  // Drops every text texture, so the next paint renders its text afresh (a cold start, measured).
  void forgetText() { text_.clear(); }
  // The bound of the picture textures, in bytes (32 MB by default).
  void setPictureBudget(size_t bytes) { pictures_.setCapacity(bytes); }
  // The bytes of picture textures held now, and whether a picture has its texture.
  size_t pictureBytes() const { return pictures_.weight(); }
  bool hasTexture(const ui::Picture& picture) const { return pictures_.contains(picture.id()); }

 private:
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  // A mask in one colour; white for the ones vertex colours modulate.
  struct TintedMask {
    ui::Mask mask;
    uint32_t rgba = 0xffffffffu;
    friend bool operator==(const TintedMask&, const TintedMask&) = default;
  };
  struct MaskHash {
    size_t operator()(const TintedMask& t) const {
      const ui::Mask& m = t.mask;
      return (size_t(m.shape) * 73856093u) ^ (size_t(m.width) * 19349663u) ^ (size_t(m.height) * 83492791u) ^
             size_t(m.thickness) ^ (size_t(t.rgba) * 2654435761u);
    }
  };
  struct PictureTexture {
    std::weak_ptr<const EncodedPicture> picture;
    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    uint64_t paint = 0;  // the last paint that drew it
  };

  void paintArea(const ui::DrawList& list, Color background, const PixelBox& area);
  void setScissor(const PixelBox& box);
  bool outside(const Vec2* points, size_t count) const { return !pixelsAround(points, count).overlaps(scissor_); }
  void drawTriangles(const ui::DrawList& list, const ui::DrawCommand& c);
  void drawText(const ui::DrawCommand& c);
  // Draws a quad as a rectangle blit when it is one; false leaves it to the triangles.
  bool blitQuad(const std::array<const ui::Vertex*, 4>& q, const ui::DrawCommand& c, SDL_Texture* texture, int texW,
                int texH, bool placeholder, const std::function<void()>& flush);
  SDL_Texture* pictureTexture(const ui::PictureRef& picture);
  SDL_Texture* maskTexture(const ui::Mask& mask, SDL_Color tint = {255, 255, 255, 255});
  const TextTexture* textTexture(const ui::TextRun& run);
  void dropDeadPictures();

  SDL_Renderer* renderer_;
  Fonts& fonts_;
  bool clipEmpty_ = false;
  PixelBox scissor_;
  LruCache<std::string, TextTexture> text_;
  LruCache<TintedMask, SDL_Texture*, MaskHash> masks_;
  uint64_t paints_ = 0;
  LruCache<uint64_t, PictureTexture> pictures_;
  // Pictures that failed to decode, so they show their placeholder without a decode (and a log line) a frame.
  std::unordered_map<uint64_t, std::weak_ptr<const ui::Picture>> broken_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace mb::render
