/*
 * Replays a draw list through an SDL renderer, once for each area to repaint, with the clip kept
 * inside that area. Triangles and text runs ask for a texture by key, and what is missing is
 * rasterised or decoded, uploaded and cached on first use. Single-colour upright quads are
 * blitted, while other triangles gather in shared buffers that must be flushed before a blit, so
 * that the list's order holds. The paint counter stamps each picture drawn, which holds its
 * texture in the cache until the paint is over.
 */
#include "platform/render/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/masks.h"
#include "platform/render/picture.h"
#include "platform/store/log.h"

namespace mb::render {

namespace {

constexpr size_t kTextTextures = 768;
constexpr size_t kMaskTextures = 384;  // one per shape, size and colour
constexpr size_t kPictureBytes = size_t(32) << 20;

// Clamps before rounding, so values out of range saturate: 0.5 gives 128, 1.2 gives 255.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// The surface stays the caller's to free, and a null one gives a null texture.
SDL_Texture* upload(SDL_Renderer* r, SDL_Surface* s, SDL_ScaleMode scale) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, scale);
  }
  return t;
}

}  // namespace

// The picture cache is bounded by bytes, the other two by entries. Its hook tells the picture that
// its texture is gone, if the picture still lives, and its keep rule holds back those stamped with
// the current paint.
Painter::Painter(SDL_Renderer* renderer, Fonts& fonts)
    : renderer_(renderer),
      fonts_(fonts),
      text_(kTextTextures, [](TextTexture& t) { SDL_DestroyTexture(t.texture); }),
      masks_(kMaskTextures, [](SDL_Texture*& t) { SDL_DestroyTexture(t); }),
      pictures_(
          kPictureBytes,
          [](PictureTexture& p) {
            SDL_DestroyTexture(p.texture);
            if (auto picture = p.picture.lock()) picture->textureGone();
          },
          [](const PictureTexture& p) { return p.bytes; }, [this](const PictureTexture& p) { return p.paint == paints_; }) {
  countPainter(+1);
}

// Clearing here runs the eviction hooks, and so the textureGone() calls, while this painter is
// still counted.
Painter::~Painter() {
  text_.clear();
  masks_.clear();
  pictures_.clear();
  countPainter(-1);
}

void Painter::paint(const ui::DrawList& list, Color background) {
  paint(list, background, {{0, 0, list.screenWidth, list.screenHeight}});
}

// The counter goes up once for all the areas, so a picture drawn in the first is still held when a
// later one needs it. Dead pictures are dropped only after the last area.
void Painter::paint(const ui::DrawList& list, Color background, const std::vector<PixelBox>& areas) {
  ++paints_;
  for (const PixelBox& area : areas) paintArea(list, background, area);
  SDL_RenderSetClipRect(renderer_, nullptr);
  dropDeadPictures();
}

void Painter::paintArea(const ui::DrawList& list, Color background, const PixelBox& area) {
  setScissor(area);
  if (clipEmpty_) return;
  SDL_Color bg = sdlColor(background);
  // Without blending the background replaces the old pixels outright, whatever its own alpha;
  // blending comes back on for the commands.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  const SDL_Rect fill{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
  SDL_RenderFillRect(renderer_, &fill);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const auto& c : list.commands) {
    switch (c.type) {
      case ui::DrawCommand::Type::Clip:
        // A command that lifts the clip falls back to the area, not to the whole screen, so
        // nothing outside the area is touched.
        setScissor(c.clipped ? clipPixels(c.clip).intersect(area) : area);
        break;
      case ui::DrawCommand::Type::Triangles:
        if (!clipEmpty_) drawTriangles(list, c);
        break;
      case ui::DrawCommand::Type::Text:
        if (!clipEmpty_) drawText(c);
        break;
    }
  }
}

// An empty box leaves SDL's clip rectangle as it was, so drawing must be skipped while clipEmpty_
// is set.
void Painter::setScissor(const PixelBox& box) {
  scissor_ = box;
  clipEmpty_ = box.empty();
  if (clipEmpty_) return;
  SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
  SDL_RenderSetClipRect(renderer_, &r);
}

// Axis-aligned quads with one colour are blitted as rectangles: exact to the texel on every renderer
// (the software renderer's textured triangles sample one texel short at the far edges). Everything
// else goes out as triangles, in order.
void Painter::drawTriangles(const ui::DrawList& list, const ui::DrawCommand& c) {
  if (c.indexCount == 0) return;
  SDL_Texture* texture = nullptr;
  if (c.picture)
    texture = pictureTexture(c.picture);
  else if (c.mask.shape != ui::MaskShape::None)
    texture = maskTexture(c.mask);
  // A mask without its texture is skipped, as drawing on would fill its whole quad with solid
  // colour.
  if (!texture && !c.picture && c.mask.shape != ui::MaskShape::None) return;
  // A picture without pixels here shows as a soft grey placeholder.
  bool placeholder = c.picture && !texture;
  int texW = 0, texH = 0;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);

  const ui::Vertex* v = list.vertices.data() + c.firstVertex;
  const uint32_t* idx = list.indices.data() + c.firstIndex;
  vertices_.clear();
  indices_.clear();
  // Sends the gathered triangles in one call. They can share it because the texture is the same
  // for the whole command.
  auto flush = [&] {
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
  };
  auto sdlVertex = [&](const ui::Vertex& q) {
    Color col = q.color;
    if (placeholder) col = {0.85f * col.r, 0.85f * col.g, 0.87f * col.b, col.a};
    return SDL_Vertex{{q.position.x, q.position.y}, sdlColor(col), {q.uv.x, q.uv.y}};
  };
  for (uint32_t i = 0; i < c.indexCount;) {
    // Two triangles sharing a diagonal, indexed a b c, a c d: with 0 1 2 0 2 3 the corners are
    // entries 0, 1, 2 and 5. A quad that blitQuad refuses falls through, and its halves go out as
    // separate triangles.
    if (i + 6 <= c.indexCount && idx[i] == idx[i + 3] && idx[i + 2] == idx[i + 4]) {
      std::array<const ui::Vertex*, 4> quad{&v[idx[i]], &v[idx[i + 1]], &v[idx[i + 2]], &v[idx[i + 5]]};
      const Vec2 corners[4] = {quad[0]->position, quad[1]->position, quad[2]->position, quad[3]->position};
      if (outside(corners, 4) || blitQuad(quad, c, texture, texW, texH, placeholder, flush)) {
        i += 6;
        continue;
      }
    }
    const Vec2 points[3] = {v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position};
    if (outside(points, 3)) {
      i += 3;
      continue;
    }
    // Vertices are copied for each triangle without sharing, so the indices simply count up.
    for (int k = 0; k < 3; ++k) {
      indices_.push_back(static_cast<int>(vertices_.size()));
      vertices_.push_back(sdlVertex(v[idx[i + k]]));
    }
    i += 3;
  }
  flush();
}

// False means nothing was drawn and the caller must send the quad as triangles. True means it is
// dealt with. All checks come before flush(), so a refused quad does not break up the batch.
bool Painter::blitQuad(const std::array<const ui::Vertex*, 4>& q, const ui::DrawCommand& c, SDL_Texture* texture,
                       int texW, int texH, bool placeholder, const std::function<void()>& flush) {
  for (int k = 1; k < 4; ++k)
    if (!(q[k]->color == q[0]->color)) return false;
  float x0 = q[0]->position.x, x1 = x0, y0 = q[0]->position.y, y1 = y0;
  for (auto* p : q) {
    x0 = std::min(x0, p->position.x);
    x1 = std::max(x1, p->position.x);
    y0 = std::min(y0, p->position.y);
    y1 = std::max(y1, p->position.y);
  }
  // Every corner on the bounding box, texture coordinates following the axes.
  const ui::Vertex *left = nullptr, *right = nullptr, *top = nullptr, *bottom = nullptr;
  for (auto* p : q) {
    bool onX = p->position.x == x0 || p->position.x == x1, onY = p->position.y == y0 || p->position.y == y1;
    if (!onX || !onY) return false;
    if (p->position.x == x0) left = p;
    if (p->position.x == x1) right = p;
    if (p->position.y == y0) top = p;
    if (p->position.y == y1) bottom = p;
  }
  // Corners on one side must agree on their texture coordinate. This turns away quads whose
  // texture is rotated or skewed, which a rectangle copy cannot show; mirrored ones pass.
  for (auto* p : q) {
    if (p->uv.x != (p->position.x == x0 ? left->uv.x : right->uv.x)) return false;
    if (p->uv.y != (p->position.y == y0 ? top->uv.y : bottom->uv.y)) return false;
  }
  // A quad without area that gets this far counts as done.
  if (x1 - x0 <= 0 || y1 - y0 <= 0) return true;
  flush();
  Color col = q[0]->color;
  if (placeholder) col = {0.85f * col.r, 0.85f * col.g, 0.87f * col.b, col.a};
  SDL_Color sc = sdlColor(col);
  SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
  if (!texture) {
    // Opaque fills need no blending, which the software renderer does pixel by pixel.
    if (sc.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    SDL_RenderFillRectF(renderer_, &dst);
    if (sc.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
  }
  // Texture coordinates become a texel rectangle plus flips, since the rectangle itself cannot run
  // backwards. With a 64 texel wide texture, u from 0.75 to 0.25 gives x 16, width 32 and a
  // horizontal flip. The minimum of 1 keeps the source from being empty when both ends share a
  // coordinate.
  float u0 = left->uv.x, u1 = right->uv.x, v0 = top->uv.y, v1 = bottom->uv.y;
  int flip = (u1 < u0 ? SDL_FLIP_HORIZONTAL : 0) | (v1 < v0 ? SDL_FLIP_VERTICAL : 0);
  float su = std::min(u0, u1) * texW, sv = std::min(v0, v1) * texH;
  SDL_Rect src{static_cast<int>(std::lround(su)), static_cast<int>(std::lround(sv)),
               std::max(1, static_cast<int>(std::lround(std::fabs(u1 - u0) * texW))),
               std::max(1, static_cast<int>(std::lround(std::fabs(v1 - v0) * texH)))};
  if (c.mask.shape != ui::MaskShape::None) {
    // A mask blits pre-tinted in its colour: no modulation, which costs the software renderer most.
    if (SDL_Texture* tinted = maskTexture(c.mask, sc)) {
      SDL_RenderCopyExF(renderer_, tinted, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      return true;
    }
  }
  // Pictures get here, and masks whose tinted texture could not be made. The cached texture goes
  // back to neutral afterwards, so later draws do not inherit this colour.
  SDL_SetTextureColorMod(texture, sc.r, sc.g, sc.b);
  SDL_SetTextureAlphaMod(texture, sc.a);
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

// Runs outside the visible part return before textTexture(), so they are not rasterised. The
// texture is white and takes its colour when drawn, which lets one texture serve every colour of
// the same text.
void Painter::drawText(const ui::DrawCommand& c) {
  Vec2 corners[4];
  textCorners(c, corners);
  if (outside(corners, 4)) return;
  const ui::TextRun& run = c.text->runs[c.run];
  const TextTexture* t = textTexture(run);
  if (!t) return;
  SDL_Color col = sdlColor(ui::textColor(c));
  if (col.a == 0) return;
  SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(t->texture, col.a);
  const ui::Affine& m = c.transform;
  const ui::Rect& box = run.box;
  Vec2 topLeft = m.apply({box.x, box.top()});
  // Upright text (y up mapped to y down, no turn) is copied pixel for pixel when it is drawn at the
  // size it was rasterised at, so it stays sharp.
  if (m.isAxisAligned() && m.a > 0 && m.d < 0) {
    float w = box.w * m.a, h = box.h * -m.d;
    // Within 1.5 pixels the texture's own size wins: a box 100.8 wide with a texture of 100 is
    // copied 100 wide at a rounded position, while one 102 wide is scaled.
    if (std::fabs(w - t->width) < 1.5f && std::fabs(h - t->height) < 1.5f) {
      SDL_Rect dst{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)), t->width,
                   t->height};
      SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
      return;
    }
    SDL_FRect dst{topLeft.x, topLeft.y, w, h};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    return;
  }
  // Here the colour travels in the vertices, so the modulation set above is put back to neutral.
  SDL_SetTextureColorMod(t->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t->texture, 255);
  Vec2 p[4] = {topLeft, m.apply({box.right(), box.top()}), m.apply({box.right(), box.y}), m.apply({box.x, box.y})};
  const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, col, uv[i]};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, t->texture, v, 4, idx, 6);
}

SDL_Texture* Painter::pictureTexture(const ui::PictureRef& picture) {
  if (PictureTexture* known = pictures_.find(picture->id())) {
    // The fresh stamp keeps this texture from being evicted by other pictures of the same paint.
    known->paint = paints_;
    return known->texture;
  }
  // A picture that failed is not tried or logged again for as long as it lives.
  if (broken_.count(picture->id())) return nullptr;
  auto encoded = std::dynamic_pointer_cast<const EncodedPicture>(picture);
  if (!encoded) return nullptr;
  auto pixels = encoded->pixelsForTexture();
  SDL_Texture* t = pixels ? upload(renderer_, pixels->get(), SDL_ScaleModeLinear) : nullptr;
  if (!t) {
    log::warning(pixels ? "cannot make a texture of picture " + picture->name() + ": " + SDL_GetError()
                        : pixels.error());
    broken_.emplace(picture->id(), picture);
    return nullptr;
  }
  // Four bytes a pixel: a 1024 x 1024 picture weighs 4 MiB, so eight fill the budget and a ninth
  // pushes out the oldest not drawn in this paint.
  const size_t bytes = size_t((*pixels)->w) * size_t((*pixels)->h) * 4;
  pixels->reset();  // the texture is the one copy
  return pictures_.insert(picture->id(), {encoded, t, bytes, paints_}).texture;
}

SDL_Texture* Painter::maskTexture(const ui::Mask& mask, SDL_Color tint) {
  // The tint is part of the key, packed as red, green, blue, alpha: 255, 128, 0, 255 becomes
  // 0xFF8000FF. One shape in two colours therefore takes two entries.
  const TintedMask key{mask, uint32_t(tint.r) << 24 | uint32_t(tint.g) << 16 | uint32_t(tint.b) << 8 | tint.a};
  if (auto** t = masks_.find(key)) return *t;
  SDL_Surface* s = makeMask(mask, tint);
  SDL_Texture* t = upload(renderer_, s, SDL_ScaleModeLinear);
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  return masks_.insert(key, t);
}

// The pointer belongs to the cache and holds only until a later insert evicts the entry, so use it
// before asking for another run.
const Painter::TextTexture* Painter::textTexture(const ui::TextRun& run) {
  std::string key = run.text;
  // The separator keeps text that ends in digits apart from the size: "Hi1" at 6 and "Hi" at 16
  // would otherwise share a key.
  key.push_back('\x1f');
  key += std::to_string(run.pixelSize);
  key.push_back(run.bold ? 'b' : 'r');
  if (auto* t = text_.find(key)) return t->texture ? t : nullptr;
  SDL_Surface* s = fonts_.rasterize(run.text, run.pixelSize, run.bold);
  TextTexture t;
  if (s) {
    t.texture = upload(renderer_, s, SDL_ScaleModeLinear);
    t.width = s->w;
    t.height = s->h;
    SDL_FreeSurface(s);
  }
  // Stored even when the upload failed, so the run is not rasterised again on each paint.
  TextTexture& stored = text_.insert(key, t);
  return stored.texture ? &stored : nullptr;
}

void Painter::dropDeadPictures() {
  // These pictures no longer exist, so the eviction hook only destroys the texture and has nobody
  // to tell.
  pictures_.eraseIf([](const PictureTexture& p) { return p.picture.expired(); });
  std::erase_if(broken_, [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace mb::render
