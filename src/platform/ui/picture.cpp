/*
 * Gives each new picture the next value of an atomic counter, starting at 1.
 */
#include "platform/ui/picture.h"

#include <atomic>

namespace mb::ui {

namespace {
std::atomic<uint64_t> g_lastPictureId{0};
}

Picture::Picture(int width, int height) : width_(width), height_(height), id_(++g_lastPictureId) {}

}  // namespace mb::ui
