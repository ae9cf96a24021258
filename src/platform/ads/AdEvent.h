// AdEvent: an event of an ad view that handlers subscribe to and unsubscribe from by identity,
// the way the game's manager adds "HandleAdLoaded" once and removes that same handler later.
// Handlers are called on the SDK thread, never on the thread that made the SDK call, so a
// handler must only copy what it needs into something the main thread reads.
// Depends only on the standard library.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bw::ads {

namespace detail {
class AdsRuntime;
}

// What every ad event carries besides its sender.
struct AdEventArgs {
  std::string adUnitId;  // the unit the view was created with
};

// Identity of a subscribed handler: the object that subscribed and the handler's name, e.g.
// HandlerKey{this, "HandleAdLoaded"}. Two keys are the same handler when both parts match.
struct HandlerKey {
  const void* owner = nullptr;
  std::string name;
  bool operator==(const HandlerKey&) const = default;
};

// The sender is the BannerView or InterstitialAd that raised the event.
using AdEventHandler = std::function<void(const void* sender, const AdEventArgs& args)>;

class AdEvent {
 public:
  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  // Throws std::invalid_argument for an empty handler or a key already subscribed: a second
  // subscription of the same handler is almost always a bug that would double every event.
  void Add(HandlerKey key, AdEventHandler handler);
  // Returns false when the key was not subscribed, which is not an error.
  bool Remove(const HandlerKey& key);
  bool Contains(const HandlerKey& key) const;
  std::size_t HandlerCount() const;

 private:
  friend class detail::AdsRuntime;
  // Calls the handlers in subscription order on a snapshot of the list, so a handler may add
  // or remove handlers (itself included) without deadlocking; such changes apply to the next
  // raise. An exception from a handler stops this raise and propagates to the caller.
  void Raise(const void* sender, const AdEventArgs& args) const;

  mutable std::mutex mutex_;
  std::vector<std::pair<HandlerKey, std::shared_ptr<const AdEventHandler>>> handlers_;
};

}  // namespace bw::ads
