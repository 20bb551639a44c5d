#pragma once
// The engine's bookkeeping records for named calls and timed sequences,
// shared by the engine's own source files.
#include "platform/engine/Engine.h"

namespace at {

struct Engine::NamedCall {
  Ref<Component> target;
  const Component* key = nullptr;  // identity for cancel, valid while target lives
  std::string op;
  double due = 0;
  double interval = -1;  // < 0: once
  unsigned long createdPass = 0;
  unsigned long seq = 0;
  bool cancelled = false;
};

struct Engine::Sequence {
  SequenceId id = 0;
  Ref<Component> owner;
  const Component* key = nullptr;
  std::string name;
  std::string label;  // "sequence NAME", for fault lines; made at its first resume
  Task::Handle root;
  std::shared_ptr<detail::SequenceState> state;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
  ~Sequence() {
    if (root) root.destroy();
  }
};

}  // namespace at
