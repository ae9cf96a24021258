// The routine runner. Depends on: Engine (owner lookups), Log.
#include "platform/engine/Routine.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bw {

// Runs coroutines in steps on behalf of owner components. Start resumes a new routine at once, up
// to its first wait; after that Step, called separately for the frame step and the end-of-frame
// step, resumes those whose wait is over. A co_await leaves its wait kind in the promise, where
// Step reads it, and Advance records the frame and time after each resume that did not end the
// routine. Ended items are marked dead and erased once Step's loop is over.
void Routines::Start(bw::Handle owner, std::string name, Routine r, double now, uint64_t frame) {
  auto item = std::make_unique<Item>();
  item->owner = owner;
  item->name = std::move(name);
  item->routine = std::move(r);
  Item* raw = item.get();
  items_.push_back(std::move(item));
  if (!Advance(*raw, now, frame)) raw->dead = true;
}

void Routines::Arm(Item& it, double now, uint64_t frame) {
  auto& p = it.routine.promise();
  it.suspendedFrame = frame;
  // Time counts from the suspension: with now at 10 and a wait of 0.5, resumeAt is 10.5, and the
  // first frame step at or past that resumes it.
  if (p.wait == WaitKind::Seconds) it.resumeAt = now + p.seconds;
}

bool Routines::Advance(Item& it, double now, uint64_t frame) {
  it.routine.resume();
  if (it.routine.done()) {
    if (auto f = it.routine.promise().fault) {
      try {
        std::rethrow_exception(f);
      } catch (const std::exception& e) {
        DebugWrite("routine of " + it.name + ": " + e.what());
      } catch (...) {
        DebugWrite("routine of " + it.name + ": unknown fault");
      }
    }
    return false;
  }
  Arm(it, now, frame);
  return true;
}

void Routines::Step(double now, uint64_t frame, bool end_of_frame) {
  Engine& e = Engine::Current();
  // Routines started during this pass are appended and wait for a later Step; n keeps them out.
  // Items sit behind unique_ptr, so `it` stays valid when the vector grows.
  const size_t n = items_.size();
  for (size_t i = 0; i < n; ++i) {
    Item& it = *items_[i];
    if (it.dead) continue;
    if (!e.LookupComponent(it.owner)) {
      it.dead = true;
      continue;
    }
    auto& p = it.routine.promise();
    bool ready = false;
    switch (p.wait) {
      // A wait reached in frame 7 needs frame 8, even if the frame step of 7 has yet to run.
      case WaitKind::NextFrame: ready = !end_of_frame && frame > it.suspendedFrame; break;
      case WaitKind::EndOfFrame: ready = end_of_frame; break;
      case WaitKind::Seconds: ready = !end_of_frame && now >= it.resumeAt; break;
      case WaitKind::Until:
        if (!end_of_frame) {
          try {
            ready = p.until();
          } catch (const std::exception& ex) {
            DebugWrite("routine of " + it.name + ": " + ex.what());
            it.dead = true;
          }
        }
        break;
      case WaitKind::None: ready = true; break;
    }
    if (it.dead || !ready) continue;
    p.wait = WaitKind::None;
    if (!Advance(it, now, frame)) it.dead = true;
  }
  std::erase_if(items_, [](const std::unique_ptr<Item>& it) { return it->dead; });
}

void Routines::StopOwner(bw::Handle owner) {
  // Frames are not destroyed here: the owner may be freed from inside a routine step, and a
  // coroutine must not be destroyed while it runs. Marked items are dropped by the next Step.
  for (auto& it : items_)
    if (it->owner == owner) it->dead = true;
}

}  // namespace bw
