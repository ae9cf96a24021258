// Generational handles and the slot map behind them.
//
// A handle names a slot, the generation the slot had when the thing was stored, and the map
// that stored it. Freeing a slot bumps its generation, so every old handle to it stops resolving
// instead of pointing at whatever moves in next; and a handle kept past its map's life (a
// class-wide reference from a previous engine) never resolves in a new map whose slot happens to
// carry the same index and generation.
// Depends on: the standard library only.
#pragma once

#include <cstdint>
#include <vector>

namespace bw {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live slot: a default handle is null.
  uint32_t owner = 0;       // the identity of the map that issued it
  bool null() const { return generation == 0; }
  friend bool operator==(const Handle&, const Handle&) = default;
};

template <class T>
class SlotMap {
 public:
  // `owner` tells this map's handles from any other map's; the engine gives each of its maps
  // an identity no earlier engine had.
  explicit SlotMap(uint32_t owner = 0) : owner_(owner) {}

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
    return {index, slots_[index].generation, owner_};
  }

  void Erase(Handle h) {
    if (h.owner != owner_ || h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
    slots_[h.index].item = nullptr;
    if (++slots_[h.index].generation == 0) slots_[h.index].generation = 1;
    free_.push_back(h.index);
  }

  T* Get(Handle h) const {
    if (h.owner != owner_ || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.item : nullptr;
  }

 private:
  struct Slot {
    T* item;
    uint32_t generation;
  };
  uint32_t owner_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace bw
