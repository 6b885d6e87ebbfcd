/*
 * Holds the last reported hinge and a registry of living interactions, and runs their handlers
 * when a hinge is set. The new value is stored first, so a handler that asks for the hinge sees
 * it.
 */
#include "platform/imperative/Hinge.h"

#include <algorithm>
#include <vector>

namespace platform::imperative {

namespace {
std::optional<Hinge>& current() {
  static std::optional<Hinge> hinge;
  return hinge;
}
// Raw pointers stay valid because the constructor adds each interaction and the destructor erases
// it.
std::vector<HingeInteraction*>& interactions() {
  static std::vector<HingeInteraction*> all;
  return all;
}
}  // namespace

HingeInteraction::HingeInteraction(UpdateHandler handler) : handler_(std::move(handler)) {
  interactions().push_back(this);
}

HingeInteraction::~HingeInteraction() { std::erase(interactions(), this); }

std::optional<Hinge> HingeInteraction::hinge() const { return current(); }

std::optional<Hinge> deviceHinge() { return current(); }

void setDeviceHinge(std::optional<Hinge> hinge) {
  current() = hinge;
  // A handler may add or remove interactions: run those present now that are still alive.
  const std::vector<HingeInteraction*> now = interactions();
  for (HingeInteraction* i : now) {
    if (std::find(interactions().begin(), interactions().end(), i) == interactions().end()) continue;
    // An interaction that is on no view is passed over.
    if (i->view() && i->handler_) i->handler_(*i);
  }
}

}  // namespace platform::imperative
