// Bounds on a document from outside (a stored file, a preference, a server reply): past them it is
// refused as unreadable before the parser or any recursive walk of the tree can exhaust memory or stack.
#pragma once

#include <cstddef>

namespace mb::store {

struct ParseLimits {
  std::size_t maxBytes = 16 * 1024 * 1024;
  int maxDepth = 64;  // nesting of arrays and objects, or of elements
};

}  // namespace mb::store
