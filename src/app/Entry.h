#pragma once
// Entry points of the program's modes (each in its own part of src/app).
#include <filesystem>

#include "app/Options.h"

namespace at {

// --script FILE: the scenario runner (src/app/scenario).
int runScript(const AppOptions& options, const std::filesystem::path& executable);
// No --headless: the window client (src/app/window).
int runWindowed(const AppOptions& options, const std::filesystem::path& executable);

}  // namespace at
