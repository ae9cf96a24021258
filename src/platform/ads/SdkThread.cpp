// SdkThread: job hand-off to the SDK's own thread. Depends on SdkThread.h.
#include "platform/ads/SdkThread.h"

#include <stdexcept>
#include <utility>

namespace bw::ads::detail {

SdkThread::SdkThread() {
  if constexpr (kSdkOwnThread) thread_ = std::thread([this] { Loop(); });
}

SdkThread::~SdkThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SdkThread::RunAndWait(std::function<void()> job) {
  if (IsCurrentThread()) {
    throw std::logic_error("ads: this SDK call waits for the SDK thread and cannot be made from an ad event handler");
  }
  if constexpr (!kSdkOwnThread) {
    inJob_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{inJob_};
    job();
    return;
  }
  std::packaged_task<void()> task(std::move(job));
  std::future<void> done = task.get_future();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(task));
  }
  wake_.notify_one();
  done.get();
}

bool SdkThread::IsCurrentThread() const {
  if constexpr (!kSdkOwnThread) return inJob_;
  return std::this_thread::get_id() == thread_.get_id();
}

void SdkThread::Loop() {
  for (;;) {
    std::packaged_task<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing is left to run
      task = std::move(jobs_.front());
      jobs_.pop_front();
    }
    task();  // a packaged task stores the job's exception for the waiting caller
  }
}

}  // namespace bw::ads::detail
