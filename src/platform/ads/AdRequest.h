// AdRequest: what the game sends with every load. The game asks for nothing targeted, so a
// request is always built empty with AdRequest::Builder().Build(). Depends on nothing.
#pragma once

namespace bw::ads {

class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return AdRequest(); }
  };

 private:
  // Only the builder makes requests, so a later field can be added without touching callers.
  AdRequest() = default;
};

}  // namespace bw::ads
