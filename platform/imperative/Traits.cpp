/*
 * Computes the traits of an environment by layering three collections, and finds which values
 * differ once something may have changed them. Inherited values are looked up through
 * traitParent() on every read, so the only result kept is seen_, the set last reported. Writes to
 * system values or overrides end in traitsMayHaveChanged(), which compares with seen_, runs the
 * callbacks and then goes down the tree.
 */
#include "platform/imperative/Traits.h"

#include <algorithm>

namespace platform::imperative {

TraitCollection TraitCollection::merging(const TraitCollection& other) const {
  TraitCollection out = *this;
  for (const auto& [id, entry] : other.values_) out.values_[id] = entry;
  return out;
}

std::vector<TraitId> TraitCollection::changedTraits(const TraitCollection& other) const {
  std::vector<TraitId> changed;
  auto valueOf = [](const Entry& e) { return e.value.get(); };
  for (const auto& [id, entry] : values_) {
    auto it = other.values_.find(id);
    // A trait missing on one side reads as its default, so a display scale explicitly set to 3.0
    // equals one never set.
    const void* theirs = it == other.values_.end() ? entry.fallback() : valueOf(it->second);
    if (!entry.equal(valueOf(entry), theirs)) changed.push_back(id);
  }
  for (const auto& [id, entry] : other.values_) {
    if (values_.count(id) != 0) continue;
    if (!entry.equal(entry.fallback(), valueOf(entry))) changed.push_back(id);
  }
  return changed;
}

TraitEnvironment::TraitEnvironment() {
  overrides_.onChange_ = [this] { traitsMayHaveChanged(); };
}

TraitCollection TraitEnvironment::traitCollection() const {
  const TraitEnvironment* parent = traitParent();
  TraitCollection inherited = parent ? parent->traitCollection() : TraitCollection{};
  return inherited.merging(system_).merging(overrides_.values_);
}

TraitChangeRegistration TraitEnvironment::registerForTraitChanges(std::vector<TraitId> traits,
                                                                   TraitChangeHandler handler) {
  static TraitChangeRegistration next = 1;
  // Without this baseline the next recompute would compare with bare defaults and report an
  // inherited dark style as a change.
  if (!seen_) seen_ = traitCollection();
  Registration r{next++, std::move(traits), std::make_shared<TraitChangeHandler>(std::move(handler))};
  registrations_.push_back(std::move(r));
  return registrations_.back().id;
}

void TraitEnvironment::unregisterForTraitChanges(TraitChangeRegistration registration) {
  std::erase_if(registrations_, [&](const Registration& r) { return r.id == registration; });
}

void TraitEnvironment::traitCollectionDidChange(const TraitCollection&) {}

void TraitEnvironment::traitsMayHaveChanged() {
  TraitCollection now = traitCollection();
  TraitCollection previous = seen_ ? *seen_ : TraitCollection{};
  std::vector<TraitId> changed = previous.changedTraits(now);
  // Stored before the callbacks run, so a handler that writes a trait re-enters with these values
  // as its previous ones.
  seen_ = now;
  if (!changed.empty()) {
    traitCollectionDidChange(previous);
    // A handler may register or unregister; run the ones present now.
    std::vector<Registration> registrations = registrations_;
    for (const Registration& r : registrations) {
      bool hit = std::any_of(r.traits.begin(), r.traits.end(), [&](const TraitId& t) {
        return std::find(changed.begin(), changed.end(), t) != changed.end();
      });
      if (hit) (*r.handler)(*this, previous);
    }
  }
  // Goes on even when nothing changed here, as each child compares with its own seen_.
  for (TraitEnvironment* child : traitChildren()) child->traitsMayHaveChanged();
}

WindowScene::WindowScene(UserInterfaceStyle style) {
  if (style != UserInterfaceStyle::unspecified) setUserInterfaceStyle(style);
}

WindowScene::~WindowScene() {
  // Copied because a window may call removeWindow() while it is being told.
  std::vector<TraitEnvironment*> windows = windows_;
  for (TraitEnvironment* w : windows) w->sceneDidDisconnect();
}

void WindowScene::addWindow(TraitEnvironment* window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void WindowScene::removeWindow(TraitEnvironment* window) { std::erase(windows_, window); }

}  // namespace platform::imperative
