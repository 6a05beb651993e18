// Opening an address (a "mailto:" link, a store page, a web page) with whatever the platform hands such
// addresses to. Desktop: xdg-open, started with an argument list, never a shell, as a watched hand-off
// (handoffs.h: a handler that fails is reported with the address, a mail link with its address alone).
// Phone: the bridge's URL opener.
//
// Threading: main thread only.
#pragma once

#include <string>

namespace mb::os {

// True when the address was handed over (the desktop's handler may still fail later); a failure is logged.
bool openUrl(const std::string& url);

}  // namespace mb::os
