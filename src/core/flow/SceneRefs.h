#pragma once
// Null-safe steps on scene references for the front-end components. Panels,
// labels and marks are set in the scene; one that is missing is an error log
// line naming the component and the field, and the rest of the operation
// still runs (a missing label must not stop a volume from being stored).
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace at {
class Text;
}

namespace at::flow {

void reportMissing(const Component& owner, std::string_view field);

// Activates or deactivates `obj`.
void setActive(const Component& owner, const Ref<GameObject>& obj, std::string_view field, bool on);
// Replaces the text of `label`.
void setText(const Component& owner, const Ref<Text>& label, std::string_view field, const std::string& text);

// The characters of UTF-8 text, each as its own byte string (so typing never
// splits a multi-byte letter).
std::vector<std::string> utf8Characters(const std::string& text);

}  // namespace at::flow
