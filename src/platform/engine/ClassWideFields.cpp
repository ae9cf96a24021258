// The register of class-wide fields. Depends on: ClassWideFields.h.
#include "platform/engine/ClassWideFields.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace bw {

namespace {
// The address identifies the variable and decides whether it is already registered.
struct Entry {
  const void* address;
  std::function<void()> reset;
};
// A function-local static is built on first use, so a registration made during another source
// file's static initialisation still finds a ready list.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

void ClassWideFields::Add(const void* address, std::function<void()> reset) {
  std::vector<Entry>& e = Entries();
  // A repeated address keeps the first reset.
  if (std::any_of(e.begin(), e.end(), [address](const Entry& x) { return x.address == address; })) return;
  e.push_back(Entry{address, std::move(reset)});
}

void ClassWideFields::ResetAll() {
  for (const Entry& e : Entries()) e.reset();
}

std::size_t ClassWideFields::Count() { return Entries().size(); }

}  // namespace bw
