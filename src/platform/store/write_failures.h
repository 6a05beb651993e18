// Where a failed write of user state (the preference store, the stored catalogue) is reported, so the app
// can tell the user that what they do is not being kept. The failure is logged by its writer either way.
// Threading: set at start on the main thread; reported from the main thread.
#pragma once

#include <functional>
#include <string>

namespace mb::store {

// None (the default, and with an empty function): failures are only logged.
void setWriteFailureReporter(std::function<void(const std::string& error)> reporter);
void reportWriteFailure(const std::string& error);

}  // namespace mb::store
