// Delayed calls by name. Depends on: Engine (to find and call the component).
#include "platform/engine/DelayedCalls.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

namespace {
struct Later {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};
}  // namespace

void DelayedCalls::Schedule(Handle component, const OpInfo* op, double due) {
  heap_.push_back({due, nextSeq_++, component, &*names_.insert(op->name).first});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void DelayedCalls::Fire(double now) {
  const uint64_t limit = nextSeq_;
  Engine& e = Engine::Current();
  // Calls made while firing get sequence numbers at or above `limit` and wait; they are set
  // aside and put back afterwards so the loop stays in due order.
  std::vector<Entry> later;
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    const Entry en = heap_.back();
    heap_.pop_back();
    if (en.seq >= limit) {
      later.push_back(en);
      continue;
    }
    Component* c = e.LookupComponent(en.component);
    if (!c) continue;  // its component, or its whole scene, is gone
    const OpInfo* op = c->type() ? c->type()->FindOp(*en.op) : nullptr;
    if (!op) {
      e.log().Write(c->typeName() + " no longer has operation '" + *en.op + "' to call");
      continue;
    }
    e.CallSafely(*c, op->name.c_str(), [c, op] { op->invoke(*c, {}); });
  }
  for (const auto& en : later) {
    heap_.push_back(en);
    std::push_heap(heap_.begin(), heap_.end(), Later{});
  }
}

}  // namespace bw
