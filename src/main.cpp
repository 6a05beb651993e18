#include <iostream>

#include "app/options.h"
#include "app/program.h"
#include "core/app_version.h"

// fontconfig 2.14 loses a small block while it parses its configuration files; that leak is not ours
// (LeakSanitizer reads this in sanitizer builds; elsewhere nothing calls it).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  std::string error;
  auto options = mb::app::parseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "memeboard: " << error << "\n" << mb::app::usage();
    return 2;
  }
  if (options->version) {
    std::cout << "memeboard " << mb::kAppVersion << "\n";
    return 0;
  }
  if (options->help) {
    std::cout << mb::app::usage();
    return 0;
  }
  return mb::app::run(*options);
}
