/*
 * Finds what changed between two successive draw lists by hashing what touches each tile. update()
 * sizes the grid, hashTiles() walks the commands in order and mixes each primitive into the tiles
 * under its pixel box, and changedRects() compares those hashes with the previous list's and
 * merges the differing tiles. The new hashes then become the previous ones for the next call.
 */
#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace mb::render {

namespace {

// The multiplication between the xors makes the order of words count, so two overlapping
// primitives that swap places change the hash.
uint64_t mix(uint64_t h, uint64_t word) {
  h ^= word;
  h *= 0x100000001b3ull;
  return h ^ (h >> 29);
}

uint64_t mixBytes(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = mix(h, word);
  }
  uint64_t tail = 0;
  // The last 0 to 7 bytes are padded with zeros; mixing in the size tells a text from the same
  // text followed by zero bytes.
  std::memcpy(&tail, p + i, size - i);
  return mix(h, tail ^ size);
}

template <class T>
uint64_t mixValue(uint64_t h, const T& v) {
  // Hashes raw bytes, so T must hold its whole value in itself, without padding, for equal values
  // to hash equal.
  return mixBytes(h, &v, sizeof v);
}

uint64_t textureKey(const ui::DrawCommand& c) {
  uint64_t h = mixValue(0, c.picture ? c.picture->id() : 0);
  h = mixValue(h, c.mask.shape);
  h = mixValue(h, c.mask.width);
  h = mixValue(h, c.mask.height);
  return mixValue(h, c.mask.thickness);
}

uint64_t textKey(const ui::DrawCommand& c) {
  const ui::TextRun& run = c.text->runs[c.run];
  uint64_t h = mixBytes(1, run.text.data(), run.text.size());
  h = mixValue(h, run.pixelSize);
  h = mixValue(h, run.bold);
  h = mixValue(h, run.box);
  h = mixValue(h, c.transform);
  return mixValue(h, ui::textColor(c));
}

}  // namespace

PixelBox PixelBox::intersect(const PixelBox& o) const {
  // Boxes that don't meet give an inverted box, which empty() recognises: [0, 10) and [20, 30)
  // give x0 = 20, x1 = 10.
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelBox pixelsAround(const Vec2* points, size_t count) {
  // Needs at least one point, as the first one starts the bounds.
  float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (size_t i = 1; i < count; ++i) {
    x0 = std::min(x0, points[i].x);
    x1 = std::max(x1, points[i].x);
    y0 = std::min(y0, points[i].y);
    y1 = std::max(y1, points[i].y);
  }
  auto clamp = [](float v) { return std::clamp(v, -1e6f, 1e6f); };  // NaN-free, int-safe
  // For x from 10.2 to 20.5 this gives 9 and 22: floor 10 less one, ceil 21 plus one.
  return {int(std::floor(clamp(x0))) - 1, int(std::floor(clamp(y0))) - 1, int(std::ceil(clamp(x1))) + 1,
          int(std::ceil(clamp(y1))) + 1};
}

PixelBox clipPixels(const ui::Rect& clip) {
  return {int(std::floor(clip.x)), int(std::floor(clip.y)), int(std::ceil(clip.right())), int(std::ceil(clip.top()))};
}

void textCorners(const ui::DrawCommand& c, Vec2 (&corners)[4]) {
  const ui::Rect& box = c.text->runs[c.run].box;
  const ui::Affine& m = c.transform;
  corners[0] = m.apply({box.x, box.y});
  corners[1] = m.apply({box.right(), box.y});
  corners[2] = m.apply({box.x, box.top()});
  corners[3] = m.apply({box.right(), box.top()});
}

std::vector<PixelBox> DamageTracker::update(const ui::DrawList& list, Color background) {
  const bool resized = list.screenWidth != width_ || list.screenHeight != height_;
  width_ = list.screenWidth;
  height_ = list.screenHeight;
  // Rounds up so that a partial tile counts: a width of 100 gives 4 columns, the last one 4 pixels
  // wide.
  cols_ = (width_ + kTile - 1) / kTile;
  rows_ = (height_ + kTile - 1) / kTile;
  hashTiles(list, background);
  std::vector<PixelBox> rects;
  // The size is compared as well as the tile count, since 100x100 and 120x120 both have 16 tiles.
  // changedRects() indexes both vectors alike, so it may run only when their lengths match.
  if (resized || previous_.size() != tiles_.size())
    rects.push_back({0, 0, width_, height_});
  else
    rects = changedRects();
  previous_.swap(tiles_);
  return rects;
}

void DamageTracker::hashTiles(const ui::DrawList& list, Color background) {
  tiles_.assign(size_t(cols_) * size_t(rows_), mixValue(0, background));
  const PixelBox screen{0, 0, width_, height_};
  PixelBox scissor = screen;
  auto touch = [&](const PixelBox& box, uint64_t hash) {
    const PixelBox b = box.intersect(scissor);
    if (b.empty()) return;
    hash = mixValue(hash, scissor);
    // The box is half-open, hence the -1: y from 30 to 64 covers rows 0 and 1. The scissor lies
    // within the screen, which keeps these indices inside the grid.
    for (int r = b.y0 / kTile; r <= (b.y1 - 1) / kTile; ++r)
      for (int c = b.x0 / kTile; c <= (b.x1 - 1) / kTile; ++c) {
        uint64_t& tile = tiles_[size_t(r) * size_t(cols_) + size_t(c)];
        tile = mix(tile, hash);
      }
  };
  for (const ui::DrawCommand& c : list.commands) {
    switch (c.type) {
      case ui::DrawCommand::Type::Clip:
        // Stays in force for the commands that follow, until the next Clip.
        scissor = c.clipped ? clipPixels(c.clip).intersect(screen) : screen;
        break;
      case ui::DrawCommand::Type::Text: {
        Vec2 corners[4];
        textCorners(c, corners);
        touch(pixelsAround(corners, 4), textKey(c));
        break;
      }
      case ui::DrawCommand::Type::Triangles: {
        const uint64_t texture = textureKey(c);
        // The indices count from the command's own first vertex, not from the start of the list.
        const ui::Vertex* v = list.vertices.data() + c.firstVertex;
        const uint32_t* idx = list.indices.data() + c.firstIndex;
        for (uint32_t i = 0; i + 3 <= c.indexCount; i += 3) {
          const ui::Vertex* t[3] = {&v[idx[i]], &v[idx[i + 1]], &v[idx[i + 2]]};
          const Vec2 points[3] = {t[0]->position, t[1]->position, t[2]->position};
          uint64_t hash = texture;
          for (const ui::Vertex* p : t) hash = mixValue(hash, *p);
          touch(pixelsAround(points, 3), hash);
        }
        break;
      }
    }
  }
}

// Runs of changed tiles in each row, stacked into rectangles where rows repeat the same run.
std::vector<PixelBox> DamageTracker::changedRects() const {
  std::vector<PixelBox> rects;  // in tiles while merging
  std::vector<size_t> open, stillOpen;
  for (int r = 0; r < rows_; ++r) {
    stillOpen.clear();
    for (int c = 0; c < cols_;) {
      const size_t at = size_t(r) * size_t(cols_);
      if (tiles_[at + size_t(c)] == previous_[at + size_t(c)]) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < cols_ && tiles_[at + size_t(c)] != previous_[at + size_t(c)]) ++c;
      // `open` holds indices of rectangles that reach down to the row above; indices survive the
      // growth of `rects`, pointers would not. Only an identical run extends one: columns 2 to 4
      // changed in rows 0 and 1 become {2, 0, 5, 2}.
      auto same = std::find_if(open.begin(), open.end(),
                               [&](size_t k) { return rects[k].x0 == start && rects[k].x1 == c; });
      if (same != open.end()) {
        rects[*same].y1 = r + 1;
        stillOpen.push_back(*same);
      } else {
        rects.push_back({start, r, c, r + 1});
        stillOpen.push_back(rects.size() - 1);
      }
    }
    open.swap(stillOpen);
  }
  long area = 0;
  for (PixelBox& b : rects) {
    // Back to pixels, cut at the screen edge because the last tiles may reach past it.
    b = PixelBox{b.x0 * kTile, b.y0 * kTile, b.x1 * kTile, b.y1 * kTile}.intersect({0, 0, width_, height_});
    area += long(b.x1 - b.x0) * long(b.y1 - b.y0);
  }
  // The rectangles don't overlap, so `area` is the true changed area; above 60 percent of the
  // screen, one full repaint replaces them.
  if (rects.size() > kMaxRects || area * 10 > long(width_) * long(height_) * 6) return {{0, 0, width_, height_}};
  return rects;
}

}  // namespace mb::render
