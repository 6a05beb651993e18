// Where a failed write of user state (the preference store, the stored catalogue) is reported, so the app
// can tell the user that what they do is not being kept. The failure is logged by its writer either way.
// Threading: installed on the main thread; reported from the main thread.
#pragma once

#include <functional>
#include <string>

namespace mb::store {

using WriteFailureReporter = std::function<void(const std::string& error)>;

// The hook of core's service scope: puts `reporter` in use and returns the one it replaced. None (the
// default, and with an empty function): failures are only logged.
WriteFailureReporter useWriteFailureReporter(WriteFailureReporter reporter);
void reportWriteFailure(const std::string& error);

}  // namespace mb::store
