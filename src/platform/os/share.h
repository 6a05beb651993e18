// What sharing a file takes and what it reports. Plain value types.
#pragma once

#include <string>

namespace mb::os {

struct ShareRequest {
  std::string file;
  std::string subject;
  std::string text;
};

// `result` is "Shared", "NotShared" or "Unknown" (the target took the file, but whether it was sent is not
// known); `target` names the app that took it, empty when none did.
struct ShareResult {
  std::string result;
  std::string target;
};

}  // namespace mb::os
