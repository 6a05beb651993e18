// The check after every test of test_app (services_guard.cpp): the services a test installed are gone
// with it.
#pragma once

#include <string>
#include <vector>

namespace mb::testing {

// The process-wide services installed now, and the remote values and input state not at their
// defaults, by name; empty when all are.
std::vector<std::string> servicesLeftInstalled();

}  // namespace mb::testing
