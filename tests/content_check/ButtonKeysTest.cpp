// Every on-screen button of every scene in the build list has a key, shown as
// a cap on it: a ButtonKey beside the Button that names a key (or, for the
// pedals that the arrow keys drive directly, a hint naming those keys). A
// button added without one fails here with its scene and path.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonKey.h"

namespace at::test {
namespace {

// Buttons that deliberately have no key, by a pattern of their path ('*'
// matches anything, slashes too).
// (Buttons made by code are not in any scene: the advert banner gets no key on
// purpose — a click on it only tells the advert service, and a key would
// invite clicks nobody meant; the full-screen advert and the privacy question
// have theirs.)
struct Exemption {
  const char* pattern;
  const char* why;
};
const Exemption kExemptions[] = {
    // The lock overlay of a level card: a button with no action that stops a
    // touch on a locked level; the card's own key is what a player presses.
    {"/Canvas/Levels/Grids/*/View/Row/Level*/Lock", "touch blocker on a locked level card"},
    // The welcome's invisible full-screen area that takes a click anywhere;
    // the SKIP button above it carries the keys.
    {"/WelcomeCanvas/LoadingPanel/SkipArea", "click-anywhere area under the keyed SKIP button"},
};

bool exempt(const std::string& path) {
  for (const auto& e : kExemptions)
    if (fnmatch(e.pattern, path.c_str(), 0) == 0) return true;
  return false;
}

std::string pathOf(const GameObject& obj) {
  std::string path;
  for (const Transform* t = &obj.transform(); t; t = t->parent()) path = "/" + t->gameObject().name() + path;
  return path;
}

// Why the button on `obj` shows no key, or empty when it shows one.
std::string missingKey(const GameObject& obj) {
  const ButtonKey* key = obj.getComponent<ButtonKey>();
  if (!key) return "no ButtonKey beside the Button";
  if (key->hintText(false).empty()) return "its ButtonKey names no key";
  if (!key->showHint) return "its ButtonKey hides its cap";
  return {};
}

TEST(ButtonKeys, EveryButtonInEveryBuiltSceneShowsItsKey) {
  log::setEcho(false);
  Engine engine;
  ContentLibrary library(AT_GAME_CONTENT);
  std::vector<std::string> problems;
  int buttons = 0;
  for (int i = 0; i < library.sceneCount(); ++i) {
    std::string error;
    auto built = library.buildScene(i, error);
    if (!built) {
      problems.push_back(library.nameOf(i) + ": does not build: " + error);
      continue;
    }
    for (const auto& obj : built->all) {
      if (!obj->getComponent<Button>()) continue;
      ++buttons;
      const std::string path = pathOf(*obj);
      if (exempt(path)) continue;
      if (const std::string why = missingKey(*obj); !why.empty())
        problems.push_back(library.nameOf(i) + ": " + path + ": " + why);
    }
  }
  log::setEcho(true);
  EXPECT_GT(buttons, 100) << "too few buttons found: the walk itself is broken";
  std::string list;
  for (const auto& p : problems) list += "\n  " + p;
  EXPECT_TRUE(problems.empty()) << problems.size() << " buttons without a key cap:" << list;
}

}  // namespace
}  // namespace at::test
