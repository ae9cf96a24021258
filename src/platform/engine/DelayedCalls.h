// Delayed calls: "call operation NAME of this component after N seconds of scaled time".
//
// Calls are kept in a min-heap by due time (then by scheduling order, so equal due times fire in
// the order they were made). A call whose component no longer exists when it falls due is
// dropped, which is how calls die with their component and with their scene.
// Depends on: Handle, TypeRegistry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/Handle.h"

namespace bw {

struct OpInfo;

class DelayedCalls {
 public:
  void Schedule(Handle component, const OpInfo* op, double due);
  // Fires every call due at or before `now` that was scheduled before this call began; calls
  // scheduled while firing wait for the next frame.
  void Fire(double now);
  size_t pending() const { return heap_.size(); }
  void Clear() { heap_.clear(); }

 private:
  struct Entry {
    double due;
    uint64_t seq;
    Handle component;
    // By name, looked up when the call falls due: registering a type again rebuilds its list
    // of operations, which would leave a kept pointer dangling. The names are kept once each
    // in `names_`, so entries stay small and cheap to move about the heap.
    const std::string* op;
  };
  std::vector<Entry> heap_;
  std::unordered_set<std::string> names_;
  uint64_t nextSeq_ = 0;
};

}  // namespace bw
