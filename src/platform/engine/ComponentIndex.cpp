/*
 * Files components under their exact class and answers a type query with the class lists that
 * match it, remembered for the next time. Whichever of add() and lists() brings a new class or a
 * new query tests the pairs this creates; a class with no component left to test waits for its
 * next add(). Removal only blanks an entry, so positions hold until compact().
 */
#include "platform/engine/ComponentIndex.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/Component.h"

namespace at {

namespace {

Component* firstLive(const detail::ComponentClassList& list) {
  for (Component* c : list.items)
    if (c) return c;
  return nullptr;
}

}  // namespace

ComponentIndex::ComponentIndex() = default;
ComponentIndex::~ComponentIndex() = default;

void ComponentIndex::add(Component& c) {
  // typeid of a reference gives the component's actual class, not Component.
  auto& slot = classes_[std::type_index(typeid(c))];
  if (!slot) {
    // A class seen for the first time: the queries asked so far learn whether it is theirs.
    slot = std::make_unique<ClassList>();
    classOrder_.push_back(slot.get());
    for (auto& [type, q] : queries_)
      if (q->matches(c)) q->lists.push_back(slot.get());
  } else if (!slot->untested.empty()) {
    for (Query* q : slot->untested)
      if (q->matches(c)) q->lists.push_back(slot.get());
    slot->untested.clear();
  }
  c.indexList_ = slot.get();
  c.indexSlot_ = slot->items.size();
  slot->items.push_back(&c);
}

void ComponentIndex::remove(Component& c) {
  ClassList* list = c.indexList_;
  // A component that is not listed is ignored, so a second remove() does nothing.
  if (!list || c.indexSlot_ >= list->items.size() || list->items[c.indexSlot_] != &c) return;
  list->items[c.indexSlot_] = nullptr;
  list->holes = true;
  c.indexList_ = nullptr;
}

void ComponentIndex::compact() {
  for (ClassList* list : classOrder_) {
    if (!list->holes) continue;
    list->holes = false;
    std::erase(list->items, nullptr);
    for (std::size_t i = 0; i < list->items.size(); ++i) list->items[i]->indexSlot_ = i;
  }
}

const std::vector<ComponentIndex::ClassList*>& ComponentIndex::lists(std::type_index query, Matcher matches) {
  // Queries live behind unique_ptr, so the returned reference and the pointers in untested survive
  // a rehash of the map.
  auto& q = queries_[query];
  if (!q) {
    q = std::make_unique<Query>();
    q->matches = matches;
    // Class order, so that a query lists its classes as they were first seen.
    for (ClassList* list : classOrder_) {
      if (Component* sample = firstLive(*list)) {
        if (matches(*sample)) q->lists.push_back(list);
      } else {
        list->untested.push_back(q.get());
      }
    }
  }
  return q->lists;
}

}  // namespace at
