// A queue of work handed from other threads (SDK callbacks) to the engine's main thread, where it
// runs at the start of the next frame. Post is the only thread-safe operation of the engine.
// Depends on: the standard library only.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace bw {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
  }
  // Runs everything posted so far, in posting order, on the calling (main) thread.
  void Drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& w : batch) w();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace bw
