/*
 * Steps through a list of texts with a counter the caller owns, one entry per call or as a timed
 * coroutine.
 */
#include "core/flow/LoadingMessages.h"

#include "platform/ui/Graphic.h"

namespace at::flow {

bool showNextLoadingMessage(const std::vector<std::string>& messages, int& counter, Text* label) {
  if (counter < 0 || counter >= static_cast<int>(messages.size())) return false;
  if (label) label->setText(messages[static_cast<size_t>(counter)]);
  ++counter;
  return true;
}

Task loadingMessageSequence(std::vector<std::string> messages, Ref<Text> label, int& counter) {
  if (counter < 0) counter = 0;
  while (counter < static_cast<int>(messages.size())) {
    if (Text* t = label.get()) t->setText(messages[static_cast<size_t>(counter)]);
    co_await WaitSeconds(1);
    // Advancing after the wait keeps the counter on the visible entry for its whole second.
    ++counter;
  }
  counter = 0;
}

}  // namespace at::flow
