// SdkThread: the one thread the ads SDK owns. Callers hand it a job and wait until the job has
// run there, so every ad event is raised off the caller's thread while the order of events
// stays exactly as deterministic as a single-threaded run. The browser build has no threads:
// there the jobs run on the caller's thread, one at a time, under the same contract (events are
// still handed to the game through its main-thread queue, so they arrive a frame later either
// way). Depends only on the standard library.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace bw::ads::detail {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kSdkOwnThread = false;
#else
inline constexpr bool kSdkOwnThread = true;
#endif

class SdkThread {
 public:
  SdkThread();
  // Finishes the queued jobs, then joins the thread.
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  // Runs the job on the SDK thread and returns when it is done; an exception the job threw is
  // rethrown here. Throws std::logic_error when called from the SDK thread itself, since it
  // would wait for itself forever.
  void RunAndWait(std::function<void()> job);
  bool IsCurrentThread() const;

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> jobs_;
  bool stopping_ = false;
  bool inJob_ = false;  // without threads: a job is running on the caller's thread
  std::thread thread_;  // last, so it starts only after the members above exist
};

}  // namespace bw::ads::detail
