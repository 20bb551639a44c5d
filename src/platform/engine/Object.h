#pragma once
// Base of everything that lives in a scene (objects and components), and the
// weak handle `Ref` that reads empty once its target is destroyed.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace at {

class TypeInfo;

// Raised when a component follows an empty reference. The engine catches it
// at the hook or call that raised it and writes one error log line.
class NullReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object {
 public:
  Object() : anchor_(std::make_shared<Object*>(this)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The registered type of this object (nullptr for unregistered test types).
  virtual const TypeInfo* typeInfo() const { return nullptr; }
  // A readable name for log lines.
  virtual std::string describe() const = 0;

  std::weak_ptr<Object*> anchor() const { return anchor_; }

 private:
  std::shared_ptr<Object*> anchor_;
};

// A weak reference to an Object of type T. Copyable, comparable, and empty
// after its target is destroyed. Following an empty Ref with -> or * throws
// NullReference (caught and logged by the engine), so a missing scene
// reference is a log line, never a crash.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    reset(other.get());
  }

  void reset(T* p = nullptr) {
    ptr_ = p;
    if (p)
      life_ = static_cast<const Object*>(p)->anchor();
    else
      life_.reset();
  }

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }

  template <typename U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T& deref() const {
    T* p = get();
    if (!p) throw NullReference("reference is not set or its object was destroyed");
    return *p;
  }

  T* ptr_ = nullptr;
  std::weak_ptr<Object*> life_;
};

// Casts a reference to a derived type, empty when the target is another type.
template <typename To, typename From>
Ref<To> refCast(const Ref<From>& r) {
  return Ref<To>(dynamic_cast<To*>(r.get()));
}

}  // namespace at
