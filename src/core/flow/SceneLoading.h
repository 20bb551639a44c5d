#pragma once
// Loading another scene from a level, as the level controllers of every mode
// do it: the scene a level is in, whether the build list has a number, and
// the load behind the loading screen with its bar following the progress.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"

namespace at {
class Engine;
class Image;
}  // namespace at

namespace at::flow {

// Whether `engine`'s build list has a scene number `index`.
bool inBuildList(const Engine& engine, int index);

// The build-list number of the scene `owner`'s object is in (the active
// scene's for an object made outside any scene).
int sceneNumberOf(const Component& owner);

// Puts up `loadingScreen` and loads scene `index` in the background, `fill`
// following the load. A number that names no scene is refused with an error
// line (naming `owner`) before the screen goes up, so that the panel that
// asked stays usable. With `fullOnceLoaded` the bar ends full when the load
// has succeeded, rather than at the last progress reported. Run as one of
// `owner`'s sequences: the references are `owner`'s own fields.
Task loadBehindLoadingScreen(const Component& owner, int index, const Ref<GameObject>& loadingScreen,
                             const Ref<Image>& fill, bool fullOnceLoaded);

}  // namespace at::flow
