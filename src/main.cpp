#include <iostream>

#include "app/options.h"
#include "app/program.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = mb::app::parseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "memeboard: " << error << "\n" << mb::app::usage();
    return 2;
  }
  if (options->help) {
    std::cout << mb::app::usage();
    return 0;
  }
  return mb::app::run(*options);
}
