// Generational handles and the slot map behind them.
//
// A handle names a slot and the generation the slot had when the thing was stored. Freeing a
// slot bumps its generation, so every old handle to it stops resolving instead of pointing at
// whatever moves in next.
// Depends on: the standard library only.
#pragma once

#include <cstdint>
#include <vector>

namespace bw {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live slot: a default handle is null.
  bool null() const { return generation == 0; }
  friend bool operator==(const Handle&, const Handle&) = default;
};

template <class T>
class SlotMap {
 public:
  Handle Insert(T* item) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({nullptr, 1});
    }
    slots_[index].item = item;
    return {index, slots_[index].generation};
  }

  void Erase(Handle h) {
    if (h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
    slots_[h.index].item = nullptr;
    if (++slots_[h.index].generation == 0) slots_[h.index].generation = 1;
    free_.push_back(h.index);
  }

  T* Get(Handle h) const {
    if (h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.item : nullptr;
  }

 private:
  struct Slot {
    T* item;
    uint32_t generation;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace bw
