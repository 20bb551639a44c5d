#pragma once
// The rotating messages of the loading screens: one entry of an array of
// texts per second through one label, with a counter that starts at 0.
//
// The welcome scene and the main menu step the rotation from a repeating
// named call (showNextLoadingMessage); the level controllers run it as a
// timed sequence (loadingMessageSequence).
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Task.h"

namespace at {
class Text;
}

namespace at::flow {

// Shows entry `counter` of `messages` in `label` (when there is one) and
// advances the counter. Returns false, changing nothing, once the counter has
// passed the last entry: the caller then ends its rotation.
bool showNextLoadingMessage(const std::vector<std::string>& messages, int& counter, Text* label);

// The sequence form: the entry at `counter` at once, then the next one after
// each further second; when the counter reaches the end it goes back to 0 and
// the sequence ends. `counter` must outlive the sequence (a field of the
// component that owns it).
Task loadingMessageSequence(std::vector<std::string> messages, Ref<Text> label, int& counter);

}  // namespace at::flow
