// The check after every test of test_app (services_guard.cpp): the services a test installed are gone
// with it.
#pragma once

#include <string>
#include <vector>

namespace mb::testing {

// The process-wide services installed now, by name; empty at the defaults.
std::vector<std::string> servicesLeftInstalled();

}  // namespace mb::testing
