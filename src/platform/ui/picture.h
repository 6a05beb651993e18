// A picture the widgets show: an opaque, shared handle with a pixel size. The pixels belong to the
// renderer's subclass; the ui only reads the size. Pictures may be created on any thread (loaders run
// on the caller's thread); they are drawn on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mb::ui {

class Picture {
 public:
  Picture(int width, int height);
  virtual ~Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Unique for the life of the process, so caches can key on it.
  uint64_t id() const { return id_; }
  // The name it was loaded under (a resource's file name without extension); empty when made in code.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Gets the pixels ready ahead of the first draw, on the thread that calls it (a worker); the draw then
  // only uploads them. Nothing to do for most pictures.
  virtual void decodeAhead() const {}
  // Frees pixels decoded ahead that no draw took (their page is no longer near).
  virtual void dropAhead() const {}

 private:
  int width_;
  int height_;
  uint64_t id_;
  std::string name_;
};

using PictureRef = std::shared_ptr<const Picture>;

}  // namespace mb::ui
