// AdEvent: subscription by identity and raising on a snapshot. Depends on AdEvent.h.
#include "platform/ads/AdEvent.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace bw::ads {

// Keeps a mutex-guarded list of key and handler pairs, at most one per key, in the order they were
// added. Changes and queries work under the lock, while raising copies the handler pointers under
// it and calls them after releasing it.
void AdEvent::Add(HandlerKey key, AdEventHandler handler) {
  if (!handler) throw std::invalid_argument("ads: AdEvent::Add needs a handler for '" + key.name + "'");
  std::lock_guard lock(mutex_);
  // The check and the insertion share one lock, so two threads adding the same key cannot both
  // succeed.
  const bool present = std::any_of(handlers_.begin(), handlers_.end(),
                                   [&](const auto& h) { return h.first == key; });
  if (present) throw std::invalid_argument("ads: handler '" + key.name + "' is already subscribed");
  handlers_.emplace_back(std::move(key), std::make_shared<const AdEventHandler>(std::move(handler)));
}

// A raise that has already taken its snapshot can still call the handler after this returns true,
// so whatever the handler uses must outlive that raise.
bool AdEvent::Remove(const HandlerKey& key) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(handlers_.begin(), handlers_.end(),
                               [&](const auto& h) { return h.first == key; });
  if (it == handlers_.end()) return false;
  handlers_.erase(it);
  return true;
}

bool AdEvent::Contains(const HandlerKey& key) const {
  std::lock_guard lock(mutex_);
  return std::any_of(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h.first == key; });
}

std::size_t AdEvent::HandlerCount() const {
  std::lock_guard lock(mutex_);
  return handlers_.size();
}

void AdEvent::Raise(const void* sender, const AdEventArgs& args) const {
  // Shared ownership keeps each handler alive through this raise even if its entry is erased
  // meanwhile.
  std::vector<std::shared_ptr<const AdEventHandler>> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot.reserve(handlers_.size());
    for (const auto& h : handlers_) snapshot.push_back(h.second);
  }
  for (const auto& handler : snapshot) (*handler)(sender, args);
}

}  // namespace bw::ads
