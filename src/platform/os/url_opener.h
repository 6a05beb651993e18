// Opening an address (a "mailto:" link, a store page, a web page) with whatever the platform hands such
// addresses to. Desktop: xdg-open, started through the os launcher with an argument list, never a shell.
// Phone: the bridge's URL opener.
//
// Threading: main thread only.
#pragma once

#include <string>

namespace mb::os {

// True when the address was handed over; a failure is logged and nothing else is reported.
bool openUrl(const std::string& url);

}  // namespace mb::os
