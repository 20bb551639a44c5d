// Copying a running object: new objects and components with the same field
// values; references into the copied hierarchy are pointed at the copies.
#include <map>

#include "platform/content/ContentLibrary.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

namespace {

// Returns the value with references to copied objects swapped for their copies, going down through
// lists and records. A reference to anything outside the map is kept: if only A was copied, the
// list A, X becomes A's copy, X.
Value remap(const Value& v, const std::map<const Object*, Object*>& map) {
  switch (v.kind()) {
    case Value::Kind::Object: {
      auto it = map.find(v.asObject());
      return it == map.end() ? v : Value::object(it->second);
    }
    case Value::Kind::List: {
      std::vector<Value> items;
      for (auto& i : v.items()) items.push_back(remap(i, map));
      return Value::list(std::move(items));
    }
    case Value::Kind::Record: {
      auto fields = v.fields();
      for (auto& [n, f] : fields) f = remap(f, map);
      return Value::record(v.recordType(), std::move(fields));
    }
    default:
      return v;
  }
}

// Copies one object and then its children, without component fields. Those wait in pairs until the
// whole tree is in the map, since a field may refer to an object that has not been copied yet.
GameObject* copyTree(const GameObject& src, GameObject* parent, BuiltObjects& out,
                     std::map<const Object*, Object*>& map,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
  out.all.push_back(std::make_unique<GameObject>(src.name()));
  GameObject* dst = out.all.back().get();
  map[&src] = dst;
  dst->setTag(src.tag());
  dst->setLayer(src.layer());
  dst->setActive(src.activeSelf());
  // Parented before the local pose is written, so the source's local values have the last word.
  if (parent) dst->transform().setParent(&parent->transform(), false);
  dst->transform().setLocalPosition(src.transform().localPosition());
  dst->transform().setLocalRotation(src.transform().localRotation());
  dst->transform().setLocalScale(src.transform().localScale());
  for (auto& c : src.components()) {
    // A skipped component gets no map entry, so copied fields that refer to it still point at the
    // original.
    if (c->destroyed()) continue;
    const TypeInfo* t = c->typeInfo();
    if (!t || !t->factory) continue;  // unregistered helpers are not copied
    Component& copy = dst->addComponent(t->factory());
    copy.setEnabled(c->enabled());
    map[c.get()] = &copy;
    pairs.emplace_back(c.get(), &copy);
  }
  for (auto* ch : src.transform().children()) copyTree(ch->gameObject(), dst, out, map, pairs);
  return dst;
}

}  // namespace

// Works in two passes: build the tree, then fill in the fields through the finished map. If a
// field throws, error names it, the result is empty and the partial copy is dropped with out.
std::optional<BuiltObjects> ContentLibrary::cloneObject(const GameObject& original, std::string& error) {
  BuiltObjects out;
  std::map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject* root = copyTree(original, nullptr, out, map, pairs);
  out.roots.push_back(root);
  for (auto& [src, dst] : pairs) {
    for (const FieldInfo* f : src->typeInfo()->allFields()) {
      // Static fields belong to the type, so the copy shares them already.
      if (f->isStatic) continue;
      try {
        // The cast is there because Target takes a non-const pointer; the source is only passed to
        // the getter.
        f->set(Target{dst, nullptr}, remap(f->get(Target{const_cast<Component*>(src), nullptr}), map));
      } catch (const std::exception& e) {
        error = "copying " + src->describe() + " field " + f->name + ": " + e.what();
        return std::nullopt;
      }
    }
  }
  return out;
}

}  // namespace at
