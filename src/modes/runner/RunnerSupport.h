#pragma once
// Small steps shared by the runner's components: sounds played on the
// audio source of a tagged object and labels found by a child path.
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace at {

class AudioSource;
class GameObject;
class Text;

namespace runner {

// The first active object with this tag; nullptr for the empty tag.
GameObject* findTagged(std::string_view tag);

// The audio source on `obj` (nullptr when there is none or no object).
AudioSource* audioSourceOf(GameObject* obj);

// Plays `clip` once on the audio source of the object tagged `tag`; nothing
// when the tag is empty, the clip unset or nothing carries an audio source.
void playOnTagged(std::string_view tag, const AudioClip& clip);

// The label at `path` below `root` ("Base/TextScore"); logs and returns
// nullptr when it is missing. `owner` names the component in the log line.
Text* labelAt(GameObject* root, std::string_view path, std::string_view owner);

}  // namespace runner
}  // namespace at
