/*
 * Parses the command line and passes control to at most one mode. The order of the tests settles
 * combinations: help, type listing, content check, script, headless run, then the window. A bad
 * option exits with 2, a standard exception with 1.
 */
#include <cstdio>

#include "app/App.h"
#include "app/Entry.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = at::parseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "armytransport: %s\n%s", error.c_str(), at::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", at::usage().c_str());
    return 0;
  }
  try {
    if (options->listTypes) return at::listTypes();
    if (options->checkContent) return at::checkContent(*options, argv[0]);
    if (options->script) return at::runScript(*options, argv[0]);
    if (options->headless) return at::runHeadless(*options, argv[0]);
    return at::runWindowed(*options, argv[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "armytransport: %s\n", e.what());
    return 1;
  }
}
