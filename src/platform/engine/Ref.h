// Checked weak references and checked lists.
//
// A Ref<T> names a scene object or a component by generational handle; it never owns. Reading
// through a Ref that is unassigned, or whose target was destroyed, throws NullReferenceError.
// RefList<T> and CheckedList<T> throw IndexOutOfRangeError for an index outside the list,
// negative indices included. Nothing reached through them can be undefined behaviour.
// Depends on: Handle, Errors.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Errors.h"
#include "platform/engine/Handle.h"

namespace bw {

class SceneObject;
class Component;

namespace detail {
SceneObject* LookupObject(Handle h);
Component* LookupComponent(Handle h);
[[noreturn]] void ThrowNullReference(const char* what);
[[noreturn]] void ThrowIndexOutOfRange(long long index, size_t size);
// True when 0 <= index < size. The comparison is made in 64 bits, so an index that does not
// fit a 32-bit size_t (browser and 32-bit phone builds) is refused, never cut down to a valid
// one.
constexpr bool IndexInRange(long long index, size_t size) {
  return index >= 0 && static_cast<unsigned long long>(index) < static_cast<unsigned long long>(size);
}
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}  // NOLINT: implicit by design
  Ref(T& target) : handle_(target.handle()) {}                      // NOLINT

  // The target, or nullptr when unassigned or destroyed.
  T* get() const noexcept {
    if (handle_.null()) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return detail::LookupObject(handle_);
    } else {
      return static_cast<T*>(detail::LookupComponent(handle_));
    }
  }
  T& operator*() const {
    T* p = get();
    if (!p) detail::ThrowNullReference(handle_.null() ? "unassigned reference" : "reference to a destroyed object");
    return *p;
  }
  T* operator->() const { return &**this; }
  bool alive() const noexcept { return get() != nullptr; }
  bool assigned() const noexcept { return !handle_.null(); }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

 private:
  Handle handle_{};
};

using ObjectRef = Ref<SceneObject>;

template <class T>
class CheckedList {
 public:
  CheckedList() = default;
  CheckedList(std::initializer_list<T> items) : items_(items) {}
  explicit CheckedList(std::vector<T> items) : items_(std::move(items)) {}

  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  const T& at(long long i) const {
    if (!detail::IndexInRange(i, items_.size())) detail::ThrowIndexOutOfRange(i, items_.size());
    return items_[static_cast<size_t>(i)];
  }
  T& at(long long i) {
    if (!detail::IndexInRange(i, items_.size())) detail::ThrowIndexOutOfRange(i, items_.size());
    return items_[static_cast<size_t>(i)];
  }
  void push_back(T v) { items_.push_back(std::move(v)); }
  void clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }

 private:
  std::vector<T> items_;
};

// A list of references: checked index first, then checked dereference.
template <class T>
class RefList : public CheckedList<Ref<T>> {
 public:
  using CheckedList<Ref<T>>::CheckedList;
  // The live target at index i; throws for a bad index or a null entry.
  T& operator[](long long i) const { return *this->at(i); }
};

}  // namespace bw
